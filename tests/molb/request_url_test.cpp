// The request URL grammar, including what a hostile URL must not get through.

#include "request_url.h"
#include "search_query.h"

#include <gtest/gtest.h>

using namespace Dbscout::Molb;

namespace {

RequestUrl parsed(const std::string& text)
{
    RequestUrl url;
    const Status status = parseRequestUrl(text, url);
    EXPECT_TRUE(status.ok()) << text << ": " << status.message();
    return url;
}

TEST(RequestUrl, listingUrlOfThePanelGivesEveryPart)
{
    const RequestUrl url =
        parsed("molb://local/db/protein/"
               "?start=40&page=20&user=ann&pass=p%41ss&query=a%20b%2e&writable=yes");
    EXPECT_EQ(url.host, "local");
    EXPECT_EQ(url.database, "db");
    EXPECT_EQ(url.kind, Kind::Protein);
    EXPECT_EQ(url.last, "");
    EXPECT_EQ(url.command, Command::Dir);
    EXPECT_TRUE(url.pagingGiven);
    EXPECT_EQ(url.start, 40);
    EXPECT_EQ(url.pageSize, 20);
    EXPECT_EQ(url.user, "ann");
    EXPECT_EQ(url.password, "p%41ss"); // credentials are raw
    EXPECT_EQ(url.query, "a b.");
    EXPECT_TRUE(url.writableOnly);
}

TEST(RequestUrl, objectUrlsNameTheObjectAndTheCommand)
{
    struct Case
    {
        const char* url;
        Command command;
        const char* last;
        const char* operation;
    };
    const Case cases[] = {
        {"molb://local/db/dnarna/my%20seq?query=&command=fetch&command=co", Command::Fetch,
         "my seq", ""},
        {"molb://local/db/dnarna/dir/file%20name?command=put&force=yes", Command::Put,
         "dir/file name", ""},
        {"molb://local/db/dnarna/12,15?start=0&page=20&command=co&command=dir", Command::CheckOut,
         "12,15", ""},
        {"molb://local/db/dnarna/12?command=zap&command=dir", Command::Dir, "12", "zap"},
        {"molb://local/db/dnarna/?command=dir", Command::Dir, "", ""},
        {"MOLB://local/db/dnarna/x?command=fetch", Command::Fetch, "x", ""},
    };
    for (const Case& c : cases) {
        const RequestUrl url = parsed(c.url);
        EXPECT_EQ(url.command, c.command) << c.url;
        EXPECT_EQ(url.last, c.last) << c.url;
        EXPECT_EQ(url.operation, c.operation) << c.url;
    }
}

TEST(RequestUrl, operationParametersAreReadAsTheComponentWritesThem)
{
    RequestUrl url = parsed("molb://local/db/dnarna/a?query=&command=fetch&command=co"
                            "&descendant=co&revision=3");
    EXPECT_TRUE(url.checkOutAfter);
    EXPECT_TRUE(url.descendantsOut);
    EXPECT_EQ(url.revision, 3);
    url = parsed("molb://local/db/dnarna/a?query=s&command=put&pdmode=reconstruct"
                 "&pderror=disconnect&command=ci&descendant=ci&arcname=a");
    EXPECT_EQ(url.command, Command::Put);
    EXPECT_TRUE(url.checkInAfter);
    EXPECT_TRUE(url.descendantsIn);
    EXPECT_EQ(url.pdmode, DescendantMode::Reconstruct);
    EXPECT_TRUE(url.pderrorDisconnect);
    // The comment is raw apart from its own escapes: "%" and "+" stay.
    url = parsed("molb://local/db/dnarna/1,2?command=ci&command=dir"
                 "&comment=50%+\\\\x\\x26y\\n\\x3D");
    EXPECT_EQ(url.comment, "50%+\\x&y\n=");
    // The names of cs and schmod run to the end and are raw.
    url = parsed("molb://local/db/dnarna/?start=0&page=20&command=cs&command=dir&query=a&b%20c");
    EXPECT_EQ(url.command, Command::CreateSubset);
    EXPECT_EQ(url.query, "a&b%20c");
    url = parsed("molb://local/db/dnarna/?start=0&command=schmod&command=dir&subsetmode=r*-"
                 "&subset=x&y=z");
    EXPECT_EQ(url.subsetmode, "r*-");
    EXPECT_EQ(url.subset, "x&y=z");
    // Elsewhere query= is percent-decoded and ends at "&".
    url = parsed("molb://local/db/dnarna/?query=a%20b&command=ochmod&objmode=w--");
    EXPECT_EQ(url.query, "a b");
    EXPECT_EQ(url.objmode, "w--");
}

TEST(RequestUrl, pathWithoutKindKeepsItAsObjectName)
{
    const RequestUrl url = parsed("molb://local/db/12?command=fetch");
    EXPECT_FALSE(url.kind.has_value());
    EXPECT_EQ(url.last, "12");
}

TEST(RequestUrl, credentialsInTheAuthorityAreTakenOut)
{
    const RequestUrl url = parsed("molb://ann:secret@local/db/dnarna/");
    EXPECT_EQ(url.host, "local");
    EXPECT_TRUE(url.credentialsGiven);
    EXPECT_EQ(url.user, "ann");
    EXPECT_EQ(url.password, "secret");
}

TEST(RequestUrl, malformedUrlsFailWithTheirFault)
{
    struct Case
    {
        const char* url;
        const char* message;
    };
    const Case cases[] = {
        {"http://local/db/", "Not a molb request: the address must start with molb://."},
        {"", "Not a molb request: the address must start with molb://."},
        {"molb:///db/", "The address names no host; use molb://local/DATABASE/KIND/."},
        {"molb://local", "The address names no database; use molb://local/DATABASE/KIND/."},
        {"molb://local/../dnarna/",
         "The database name \"..\" is not valid: use letters, digits, \"_\", \"-\" and \".\", not "
         "starting with \".\"."},
        {"molb://local/..%2f..%2fetc/dnarna/",
         "The database name \"..%2f..%2fetc\" is not valid: use letters, digits, \"_\", \"-\" and "
         "\".\", not starting with \".\"."},
        {"molb://local/.hidden/dnarna/",
         "The database name \".hidden\" is not valid: use letters, digits, \"_\", \"-\" and \".\", "
         "not starting with \".\"."},
        {"molb://local/db/dnarna/?query=a%00b", "The query= parameter contains a NUL byte."},
        {"molb://local/db/dnarna/?query=a%0",
         "The query= parameter holds a malformed percent escape."},
        {"molb://local/db/dnarna/?query=%zz",
         "The query= parameter holds a malformed percent escape."},
        {"molb://local/db/dnarna/x?command=put&arcname=%00",
         "The arcname= parameter contains a NUL byte."},
        {"molb://local/db/dnarna/a%00b?command=fetch",
         "The object name in the address contains a NUL byte."},
        {"molb://local/db/dnarna/?start=-1", "The start= parameter must be a whole number."},
        {"molb://local/db/dnarna/?start=1e3", "The start= parameter must be a whole number."},
        {"molb://local/db/dnarna/?start=99999999999999999999",
         "The start= parameter must be a whole number."},
        {"molb://local/db/dnarna/?page=0", "The page= parameter must be between 1 and 1000."},
        {"molb://local/db/dnarna/?page=1001", "The page= parameter must be between 1 and 1000."},
        {"molb://local/db/dnarna/?command=", "The command= parameter is empty or too long."},
        {"molb://local/db/dnarna/x?command=fetch&command=put",
         "The command \"put\" cannot follow another command."},
        {"molb://local/db/dnarna/x?command=put&pdmode=keep",
         "The pdmode= parameter must be reconstruct or disconnect."},
        {"molb://local/db/dnarna/x?command=put&pderror=leave",
         "The pderror= parameter must be disconnect."},
        {"molb://local/db/dnarna/x?command=fetch&revision=0",
         "The revision= parameter must be a whole number from 1."},
        {"molb://local/db/dnarna/x?command=co&comment=\\", "The comment= parameter holds a "
                                                           "backslash that starts no escape."},
    };
    for (const Case& c : cases) {
        RequestUrl url;
        const Status status = parseRequestUrl(c.url, url);
        EXPECT_EQ(status.code(), ErrorCode::BadRequest) << c.url;
        EXPECT_EQ(status.message(), c.message) << c.url;
    }
}

TEST(RequestUrl, overlongValuesAreRefused)
{
    RequestUrl url;
    EXPECT_EQ(
        parseRequestUrl("molb://local/db/dnarna/?query=" + std::string(4097, 'a'), url).message(),
        "The query is longer than 4096 bytes.");
    EXPECT_EQ(
        parseRequestUrl("molb://local/db/dnarna/" + std::string(1025, 'n') + "?command=fetch", url)
            .message(),
        "The object name is longer than 1024 bytes.");
    EXPECT_TRUE(
        parseRequestUrl("molb://local/db/dnarna/?query=" + std::string(4096, 'a'), url).ok());
}

TEST(RequestUrl, encodedNamesDecodeBackToTheirBytes)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    std::string decoded;
    ASSERT_TRUE(percentDecode(percentEncodeName(all), decoded));
    EXPECT_EQ(decoded, all);
    EXPECT_EQ(percentEncodeName("dir/file name:1,2"), "dir/file%20name:1,2");
}

TEST(SearchQuery, termsBecomeWordsAndFilters)
{
    SearchQuery query;
    ASSERT_TRUE(parseSearchQuery(Kind::DnaRna,
                                 "kinase organism:\"Homo sapiens\" length>100 LENGTH<200 gi:5 !!",
                                 query)
                    .ok());
    ASSERT_EQ(query.words.size(), 2u);
    EXPECT_EQ(query.words[0], "kinase");
    EXPECT_EQ(query.words[1], "gi:5"); // no field "gi": an ordinary word
    ASSERT_EQ(query.filters.size(), 3u);
    EXPECT_EQ(query.filters[0].field, Field::Organism);
    EXPECT_EQ(query.filters[0].text, "Homo sapiens");
    EXPECT_EQ(query.filters[1].op, SearchFilter::Op::Greater);
    EXPECT_EQ(query.filters[1].number, 100);
    EXPECT_EQ(query.filters[2].op, SearchFilter::Op::Less);
    EXPECT_FALSE(query.matchesNothing);
}

TEST(SearchQuery, fieldNamesFollowTheKindsColumns)
{
    SearchQuery query;
    ASSERT_TRUE(parseSearchQuery(Kind::Citation, "title:kinase pmid:123 hits>3", query).ok());
    ASSERT_EQ(query.filters.size(), 2u);
    EXPECT_EQ(query.filters[0].field, Field::Description);
    EXPECT_EQ(query.filters[1].field, Field::Accession);
    EXPECT_EQ(query.words, std::vector<std::string>{"hits>3"}); // citations have no Hits
}

TEST(SearchQuery, malformedQueriesAreRefused)
{
    SearchQuery query;
    EXPECT_EQ(parseSearchQuery(Kind::DnaRna, "length>abc", query).message(),
              "\"length>abc\" must compare with a whole number.");
    EXPECT_EQ(parseSearchQuery(Kind::DnaRna, "\"open", query).message(),
              "The query has an unmatched double quote.");
    std::string many;
    for (int i = 0; i < 33; ++i)
        many += "w ";
    EXPECT_EQ(parseSearchQuery(Kind::DnaRna, many, query).message(),
              "The query has more than 32 terms.");
    ASSERT_TRUE(parseSearchQuery(Kind::DnaRna, "%% ---", query).ok());
    EXPECT_TRUE(query.matchesNothing);
}

TEST(SearchQuery, quotesInWordsCannotLeaveTheirPhrase)
{
    EXPECT_EQ(fullTextExpression({"a\"b OR c", "d"}), "\"a\"\"b OR c\" AND \"d\"");
}

} // namespace
