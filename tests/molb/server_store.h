#pragma once
// The PostgreSQL server of a test run: scripts/with-test-postgres starts a throw-away cluster and
// names it in DBSCOUT_TEST_PG (postgresql://ADMIN:PASSWORD@HOST:PORT/postgres). Tests that run
// against it fail, never skip, when it is missing, so a cluster that did not start cannot pass.
//
// Before every test of a program that runs against the server (serverStore() installs this),
// every database and role of the cluster except its superuser goes, and PGUSER/PGPASSWORD name the
// superuser: a handler request without user= then connects as the store's owner, as a request to
// a local store without users acts as its owner.

#include "molb_harness.h"

#include <string>
#include <vector>

namespace MolbTest {

struct ServerAddress
{
    std::string host; // as the handler's URL names it: "127.0.0.1:PORT"
    std::string admin;
    std::string password;
};

// Fails the current test when DBSCOUT_TEST_PG is missing or malformed.
const ServerAddress& serverAddress();
// molb-admin's name of a database on the server, as its owner.
std::string serverTarget(const std::string& database);
// "molb://HOST:PORT/" followed by rest: a request to the server.
std::string serverUrl(const std::string& rest);
// molb-admin user add on the server database; fails the test when refused.
void addServerUser(const std::string& database, const std::string& name,
                   const std::string& password, const std::vector<std::string>& groups = {});
// Runs SQL with psql on the database, as role (the superuser when empty); its output is unaligned
// rows without headers, columns joined by "|", as the sqlite3 program writes them.
ProcessResult runPsql(const std::string& database, const std::string& sql,
                      const std::string& role = {}, const std::string& password = {});

} // namespace MolbTest
