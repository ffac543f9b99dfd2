#include "server_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace MolbTest {
namespace {

constexpr const char* kPsql = "/usr/bin/psql";

std::string percentEncoded(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else
            out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

std::string uri(const std::string& role, const std::string& password, const std::string& database)
{
    return "postgresql://" + percentEncoded(role) + ":" + percentEncoded(password) + "@" +
           serverAddress().host + "/" + database;
}

// Drops what earlier tests made: databases first, then the roles nothing depends on any more.
void resetServer()
{
    const ServerAddress& server = serverAddress();
    if (server.host.empty())
        return;
    const ProcessResult listed = runPsql(
        "postgres", "SELECT 'DROP DATABASE ' || quote_ident(datname) || ' WITH (FORCE)' FROM "
                    "pg_database WHERE NOT datistemplate AND datname <> 'postgres' UNION ALL "
                    "SELECT 'DROP ROLE ' || quote_ident(rolname) FROM pg_roles WHERE NOT "
                    "rolsuper AND rolname NOT LIKE 'pg\\_%' ORDER BY 1");
    std::vector<std::string> arguments = {
        "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", uri(server.admin, server.password, "postgres")};
    size_t start = 0;
    for (size_t end; (end = listed.output.find('\n', start)) != std::string::npos;
         start = end + 1) {
        arguments.push_back("-c");
        arguments.push_back(listed.output.substr(start, end - start));
    }
    if (arguments.size() > 6) {
        const ProcessResult dropped = runProcess(kPsql, arguments);
        ASSERT_EQ(dropped.exitCode, 0) << dropped.errors;
    }
}

class ServerReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const ServerAddress& server = serverAddress();
        setenv("PGUSER", server.admin.c_str(), 1);
        setenv("PGPASSWORD", server.password.c_str(), 1);
        // A connection agent of the test's own, which ends soon after the test (a fixture's
        // TestEnv, made after this, sets one of its own instead).
        const char* root = std::getenv("DBSCOUT_TEST_TMP");
        m_runtime = std::filesystem::path(root ? root : "/tmp") / "agent-XXXXXX";
        std::filesystem::create_directories(m_runtime.parent_path());
        std::string pattern = m_runtime.string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_runtime = pattern;
        setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        setenv("MOLB_AGENT_IDLE_SECONDS", "2", 1);
        resetServer();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Its agent finds its socket gone and ends.
        std::error_code ignored;
        std::filesystem::remove_all(m_runtime, ignored);
    }

    std::filesystem::path m_runtime;
};

} // namespace

const ServerAddress& serverAddress()
{
    static const ServerAddress address = [] {
        ServerAddress parsed;
        const char* text = std::getenv("DBSCOUT_TEST_PG");
        const std::string value = text ? text : "";
        const std::string scheme = "postgresql://";
        const size_t colon = value.find(':', scheme.size());
        const size_t at = value.rfind('@');
        const size_t slash = value.find('/', at == std::string::npos ? 0 : at);
        if (value.rfind(scheme, 0) == 0 && colon < at && at != std::string::npos &&
            slash != std::string::npos) {
            parsed.admin = value.substr(scheme.size(), colon - scheme.size());
            parsed.password = value.substr(colon + 1, at - colon - 1);
            parsed.host = value.substr(at + 1, slash - at - 1);
        }
        return parsed;
    }();
    if (address.host.empty())
        ADD_FAILURE() << "DBSCOUT_TEST_PG does not name a PostgreSQL server "
                         "(postgresql://ADMIN:PASSWORD@HOST:PORT/postgres); run the tests through "
                         "scripts/with-test-postgres, as make test does.";
    return address;
}

std::string serverTarget(const std::string& database)
{
    const ServerAddress& server = serverAddress();
    return uri(server.admin, server.password, database);
}

std::string serverUrl(const std::string& rest)
{
    return "molb://" + serverAddress().host + "/" + rest;
}

void addServerUser(const std::string& database, const std::string& name,
                   const std::string& password, const std::vector<std::string>& groups)
{
    std::vector<std::string> arguments = {"user", "add", serverTarget(database), name};
    for (const std::string& group : groups) {
        arguments.push_back("--group");
        arguments.push_back(group);
    }
    const ProcessResult result = runAdmin(arguments, password + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
}

ProcessResult runPsql(const std::string& database, const std::string& sql, const std::string& role,
                      const std::string& password)
{
    const ServerAddress& server = serverAddress();
    return runProcess(kPsql, {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d",
                              role.empty() ? uri(server.admin, server.password, database)
                                           : uri(role, password, database),
                              "-c", sql});
}

bool serverStore()
{
    static const bool server = [] {
        const char* store = std::getenv("MOLB_TEST_STORE");
        if (!store || std::string(store) != "server")
            return false;
        ::testing::UnitTest::GetInstance()->listeners().Append(new ServerReset);
        return true;
    }();
    return server;
}

namespace {

// Decided before the first test starts, so that its reset runs before every test.
[[maybe_unused]] const bool kDecided = serverStore();

} // namespace

} // namespace MolbTest
