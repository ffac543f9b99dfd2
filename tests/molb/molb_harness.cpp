#include "molb_harness.h"

#include "document/xml_exception.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <regex>
#include <thread>

namespace MolbTest {
namespace {

std::vector<std::string> splitAtBlanks(const std::string& text)
{
    std::vector<std::string> words;
    for (size_t at = text.find_first_not_of(" \t"); at != std::string::npos;) {
        const size_t end = text.find_first_of(" \t", at);
        words.push_back(text.substr(at, end - at));
        at = text.find_first_not_of(" \t", end);
    }
    return words;
}

} // namespace

std::string handlerPath()
{
    return MOLB_HANDLER_PATH;
}

ProcessResult runHandler(const std::string& url, const std::string& input)
{
    return runProcess(handlerPath(), {url}, input);
}

ProcessResult runAdmin(const std::vector<std::string>& arguments, const std::string& input,
                       const std::vector<std::string>& environment)
{
    return runProcess(MOLB_ADMIN_PATH, arguments, input, environment);
}

std::vector<ProcessResult> runTogether(const std::vector<std::string>& urls,
                                       const std::vector<std::string>& inputs)
{
    std::vector<ProcessResult> results(urls.size());
    std::latch start(static_cast<std::ptrdiff_t>(urls.size()));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < urls.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = runHandler(urls[i], i < inputs.size() ? inputs[i] : std::string());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

template <typename Page> Page parsePage(const std::string& text)
{
    Page page;
    try {
        page.parseText(text.c_str());
    } catch (const Dbscout::CXMLException& error) {
        ADD_FAILURE() << "the component cannot parse the page: " << error.message() << "\n"
                      << text.substr(0, 2000);
    }
    return page;
}

Dbscout::ResultPage parseResultPage(const std::string& text)
{
    return parsePage<Dbscout::ResultPage>(text);
}

Dbscout::StatusPage parseStatusPage(const std::string& text)
{
    return parsePage<Dbscout::StatusPage>(text);
}

namespace {

std::string serverUri(const std::string& database, const std::string& role = {},
                      const std::string& password = {})
{
    const ServerAddress& server = serverAddress();
    // DBSCOUT_TEST_PG is a URI already, and the tests' names and passwords need no escapes.
    return "postgresql://" +
           (role.empty() ? server.admin + ":" + server.password : role + ":" + password) + "@" +
           server.host + "/" + database;
}

// Before every test: the superuser's login, a connection agent of the test's own that ends soon
// after it (a fixture's TestEnv sets one of its own instead), and a server without the databases
// and roles of earlier tests.
class ServerReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const ServerAddress& server = serverAddress();
        setenv("PGUSER", server.admin.c_str(), 1);
        setenv("PGPASSWORD", server.password.c_str(), 1);
        const char* root = std::getenv("DBSCOUT_TEST_TMP");
        std::filesystem::create_directories(root ? root : "/tmp");
        m_runtime = std::string(root ? root : "/tmp") + "/agent-XXXXXX";
        ASSERT_NE(::mkdtemp(m_runtime.data()), nullptr);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        setenv("MOLB_AGENT_IDLE_SECONDS", "2", 1);
        if (server.host.empty())
            return;
        // Each statement on its own, as DROP DATABASE must be.
        const ProcessResult dropped = runProcess(
            "/usr/bin/psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", serverUri("postgres")},
            "SELECT 'DROP DATABASE ' || quote_ident(datname) || ' WITH (FORCE)' FROM pg_database "
            "WHERE NOT datistemplate AND datname <> 'postgres' UNION ALL SELECT 'DROP ROLE ' || "
            "quote_ident(rolname) FROM pg_roles WHERE NOT rolsuper AND rolname NOT LIKE 'pg\\_%' "
            "ORDER BY 1 \\gexec\n");
        ASSERT_EQ(dropped.exitCode, 0) << dropped.errors;
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::error_code ignored; // its agent finds its socket gone and ends
        std::filesystem::remove_all(m_runtime, ignored);
    }

    std::string m_runtime;
};

} // namespace

const ServerAddress& serverAddress()
{
    static const ServerAddress address = [] {
        const char* text = std::getenv("DBSCOUT_TEST_PG");
        std::smatch parts;
        const std::string value = text ? text : "";
        if (!std::regex_match(value, parts, std::regex("postgresql://([^:]*):(.*)@([^/@]*)/.*")))
            return ServerAddress();
        return ServerAddress{parts[3], parts[1], parts[2]};
    }();
    if (address.host.empty())
        ADD_FAILURE() << "DBSCOUT_TEST_PG does not name a PostgreSQL server "
                         "(postgresql://ADMIN:PASSWORD@HOST:PORT/postgres); run the tests through "
                         "scripts/with-test-postgres, as make test does.";
    return address;
}

ProcessResult runPsql(const std::string& database, const std::string& sql, const std::string& role,
                      const std::string& password)
{
    return runProcess("/usr/bin/psql", {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d",
                                        serverUri(database, role, password), "-c", sql});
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

// Decided before the first test starts, so that the reset runs before every test.
[[maybe_unused]] static const bool kDecided = serverStore();

std::string storeUrl(const std::string& rest)
{
    return "molb://" + (serverStore() ? serverAddress().host : std::string("local")) + "/" + rest;
}

std::string adminTarget(const std::string& database)
{
    return serverStore() ? serverUri(database) : database;
}

std::string storeFolder()
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/molb";
}

ProcessResult TestStore::admin(const std::string& command,
                               const std::vector<std::string>& arguments,
                               const std::string& input) const
{
    std::vector<std::string> words = splitAtBlanks(command);
    words.push_back(adminTarget(database));
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runAdmin(words, input);
}

TestStore makeStore(const std::string& database)
{
    const TestStore store{database};
    const ProcessResult result = store.admin("init");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return store;
}

std::string saveObject(const std::string& database, const std::string& kind,
                       const std::string& name, const std::string& bytes, const std::string& extra)
{
    const ProcessResult result = runHandler(
        storeUrl(database + "/" + kind + "/" + name + "?query=MAIN&command=put" + extra), bytes);
    const Dbscout::StatusPage page = parseStatusPage(result.output);
    EXPECT_EQ(page.status, "OK") << result.output;
    // The link fetches the object by id: molb://HOST/DB/KIND/ID?command=fetch
    const size_t slash = page.linkHref.rfind('/');
    return slash == std::string::npos
               ? std::string()
               : page.linkHref.substr(slash + 1, page.linkHref.find('?', slash) - slash - 1);
}

std::string runSql(const std::string& database, const std::string& sql)
{
    const ProcessResult result =
        serverStore()
            ? runPsql(database, sql)
            : runProcess("/usr/bin/sqlite3", {"-cmd", ".timeout 10000",
                                                storeFolder() + "/" + database + ".sqlite", sql});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
}

std::string onOneLine(const std::string& rows)
{
    std::string line = rows.empty() ? rows : rows.substr(0, rows.size() - 1);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line + "\n";
}

void UsersFixture::SetUp()
{
    store = makeStore("lab");
    for (const std::string user : {"ann", "bob", "eve"}) {
        const ProcessResult added =
            user == "eve" ? store.admin("user add", {user}, "eve-pw\n")
                          : store.admin("user add", {user, "--group", "bench"}, user + "-pw\n");
        ASSERT_EQ(added.exitCode, 0) << added.errors;
    }
}

std::string UsersFixture::save(const std::string& user, const std::string& name,
                               const std::string& kind)
{
    return saveObject(store.database, kind, name, ">" + name + "\nACGT\n", as(user));
}

ProcessResult UsersFixture::operation(const std::string& user, const std::string& path,
                                      const std::string& parameters, const std::string& kind)
{
    return runHandler(
        store.url(kind + "/" + path + "?start=0&page=50" + as(user) + "&" + parameters));
}

std::string UsersFixture::refusal(const ProcessResult& result)
{
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const Dbscout::ResultPage page = parseResultPage(result.output);
    EXPECT_EQ(page.status, "ERROR");
    return page.message;
}

Dbscout::ResultPage UsersFixture::mainPage(const std::string& user, const std::string& kind)
{
    return parseResultPage(
        runHandler(store.url(kind + "/?start=0&page=50&query=MAIN" + as(user))).output);
}

std::string UsersFixture::holders()
{
    std::string text;
    for (const Dbscout::ResultRow& row : mainPage("ann").rows)
        text += (text.empty() ? "" : " ") + row.name + "=" + row.checkoutBy;
    return text;
}

void UsersFixture::chmod(const std::string& id, const std::string& mode)
{
    const ProcessResult result = store.admin("chmod", {id, mode});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
}

} // namespace MolbTest
