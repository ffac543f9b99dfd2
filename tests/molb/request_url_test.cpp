// The request URL grammar, including what a hostile URL must not get through.

#include "model/search_query.h"
#include "protocol/request_url.h"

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

// Listing and object URLs are read through the real handler in the protocol tests; here what
// those leave out.
TEST(RequestUrl, schemeCaseCredentialsAndSchmodNamesAreRead)
{
    EXPECT_EQ(parsed("MOLB://local/db/dnarna/x?command=fetch").command, Command::Fetch);
    EXPECT_EQ(parsed("molb://local/db/dnarna/?user=ann&pass=p%41ss").password, "p%41ss"); // raw
    RequestUrl url = parsed("molb://ann:secret@local/db/dnarna/");
    EXPECT_EQ(url.host, "local");
    EXPECT_TRUE(url.credentialsGiven);
    EXPECT_EQ(url.user, "ann");
    EXPECT_EQ(url.password, "secret");
    // The subset name of schmod runs to the end and is raw.
    url = parsed("molb://local/db/dnarna/?start=0&command=schmod&command=dir&subsetmode=r*-"
                 "&subset=x&y=z");
    EXPECT_EQ(url.subsetmode, "r*-");
    EXPECT_EQ(url.subset, "x&y=z");
}

TEST(RequestUrl, malformedUrlsFailWithTheirFault)
{
    const std::string notMolb = "Not a molb request: the address must start with molb://.";
    const std::string badName = "\" is not valid: use letters, digits, \"_\", \"-\" and \".\", not "
                                "starting with \".\".";
    const std::string badEscape = "The query= parameter holds a malformed percent escape.";
    const std::string badStart = "The start= parameter must be a whole number.";
    const std::string badPage = "The page= parameter must be between 1 and 1000.";
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"http://local/db/", notMolb},
             {"molb:///db/", "The address names no host; use molb://local/DATABASE/KIND/."},
             {"molb://local", "The address names no database; use molb://local/DATABASE/KIND/."},
             {"molb://local/../dnarna/", "The database name \".." + badName},
             {"molb://local/..%2f..%2fetc/dnarna/", "The database name \"..%2f..%2fetc" + badName},
             {"molb://local/.hidden/dnarna/", "The database name \".hidden" + badName},
             {"molb://local/db/dnarna/?query=a%00b", "The query= parameter contains a NUL byte."},
             {"molb://local/db/dnarna/?query=a%0", badEscape},
             {"molb://local/db/dnarna/a%00b?command=fetch",
              "The object name in the address contains a NUL byte."},
             {"molb://local/db/dnarna/?start=-1", badStart},
             {"molb://local/db/dnarna/?start=99999999999999999999", badStart},
             {"molb://local/db/dnarna/?page=0", badPage},
             {"molb://local/db/dnarna/?page=1001", badPage},
             {"molb://local/db/dnarna/?command=", "The command= parameter is empty or too long."},
             {"molb://local/db/dnarna/x?command=put&pdmode=keep",
              "The pdmode= parameter must be reconstruct or disconnect."},
             {"molb://local/db/dnarna/x?command=put&pderror=leave",
              "The pderror= parameter must be disconnect."},
             {"molb://local/db/dnarna/x?command=fetch&revision=0",
              "The revision= parameter must be a whole number from 1."},
             {"molb://local/db/dnarna/?query=" + std::string(4097, 'a'),
              "The query is longer than 4096 bytes."},
             {"molb://local/db/dnarna/" + std::string(1025, 'n') + "?command=fetch",
              "The object name is longer than 1024 bytes."},
             // A name from the request is repeated in part only.
             {"molb://local/" + std::string(100000, 'd') + "/dnarna/",
              "The database name \"" + std::string(64, 'd') + "..." + badName},
             {"molb://local/" + std::string(63, 'd') + "\xc3\xa9/dnarna/",
              "The database name \"" + std::string(63, 'd') + "..." + badName},
             {"molb://" + std::string(100000, 'h'),
              "The address names no database; use molb://HOST/DATABASE/KIND/."},
             // A NUL byte never gets through, raw or escaped.
             {std::string("molb://local/db\0x/dnarna/", 24), "The address contains a NUL byte."},
             {std::string("molb://local/db/dnarna/?user=a\0b", 33),
              "The address contains a NUL byte."},
             // After the operation, one check-out after a fetch or one check-in after a save.
             {"molb://local/db/dnarna/x?command=fetch&command=co&command=co",
              "The command \"co\" cannot follow another command."},
             {"molb://local/db/dnarna/x?command=put&command=ci&command=ci",
              "The command \"ci\" cannot follow another command."},
             {"molb://local/db/dnarna/x?command=fetch&command=ci",
              "The command \"ci\" cannot follow another command."},
             {"molb://local/db/dnarna/1?command=co&command=co",
              "The command \"co\" cannot follow another command."},
         }) {
        RequestUrl url;
        const Status status = parseRequestUrl(text, url);
        EXPECT_EQ(status.code(), ErrorCode::BadRequest) << text;
        EXPECT_EQ(status.message(), message) << text;
    }
    RequestUrl url;
    EXPECT_TRUE(
        parseRequestUrl("molb://local/db/dnarna/?query=" + std::string(4096, 'a'), url).ok());
}

TEST(RequestUrl, theCheckOptionsThePanelAppendsAreSteps)
{
    // Object URLs as the panel builds them with its check-out-on-open and check-in-on-save
    // options.
    RequestUrl url =
        parsed("molb://local/db/dnarna/my%20seq?query=&user=ann&pass=pw&command=fetch&command=co"
               "&descendant=co");
    EXPECT_EQ(url.command, Command::Fetch);
    EXPECT_TRUE(url.checkOutAfter);
    EXPECT_TRUE(url.descendantsOut);
    url = parsed("molb://local/db/dnarna/my%20seq?query=MAIN&command=put&pdmode=reconstruct"
                 "&pderror=disconnect&command=ci&descendant=ci&force=yes&arcname=a%2egb");
    EXPECT_EQ(url.command, Command::Put);
    EXPECT_TRUE(url.checkInAfter);
    EXPECT_TRUE(url.descendantsIn);
    EXPECT_EQ(url.last, "my seq");
    // A listing asked for after the operation changes nothing of it.
    url = parsed("molb://local/db/dnarna/x?command=fetch&command=dir&command=co");
    EXPECT_EQ(url.command, Command::Fetch);
    EXPECT_TRUE(url.checkOutAfter);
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
    EXPECT_EQ(
        parseSearchQuery(Kind::DnaRna, "length>" + std::string(4000, '9') + "x", query).message(),
        "\"length>" + std::string(57, '9') + "...\" must compare with a whole number.");
    ASSERT_TRUE(parseSearchQuery(Kind::DnaRna, "%% ---", query).ok());
    EXPECT_TRUE(query.matchesNothing);
}

TEST(SearchQuery, quotesInWordsCannotLeaveTheirPhrase)
{
    EXPECT_EQ(fullTextExpression({"a\"b OR c", "d"}), "\"a\"\"b OR c\" AND \"d\"");
}

} // namespace
