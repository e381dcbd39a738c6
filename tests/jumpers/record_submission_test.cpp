/*
 * Exercises the exchange that carries a player's hill records to a server and back. A presubmit
 * request lists hills with their lengths, a submit request answers an OK reply with the named
 * records and their replay bytes, and a confirming reply is written back into the player and the
 * replay folder. Both requests start with a token line computed from the password and the body
 * behind it, so the token is first checked against precomputed vectors. The fixture catalogues one
 * custom hill; tests then add records whose replay files they can alter or delete before building
 * a request.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/md5.h"
#include "core/text_conversion.h"
#include "hill/hill_catalogue.h"
#include "jumpers/player.h"
#include "tests/jumpers/jumper_test_support.h"

namespace
{

using jumpertest::ExistsOnDisk;
using jumpertest::ExpectThrowWithMessage;
using jumpertest::ReadOnDisk;
using jumpertest::U16;
using jumpertest::U8;
using jumpertest::WriteOnDisk;

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    // Comparing i + 1 with the size keeps an empty string out of the loop, where size() - 1 would
    // wrap around. "4142" gives "AB"; an odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct TokenVector
{
    std::string password;
    std::string body;
    std::string token;
};

// The vectors that tools/replay_token.py computes with its own MD5 and
// generator (and checks in its own test).
std::vector<TokenVector> ReadTokenVectors()
{
    // Without the variable the path is relative to the working directory, which must then lie
    // directly below the source root.
    const char* source = std::getenv("HVR4_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : "..") +
                     "/tests/jumpers/fixtures/token_vectors.txt");
    std::vector<TokenVector> vectors;
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        // Password and body are hex so that tabs and line breaks inside them cannot split the
        // line. For "6162\t0A\tXYZ", first is 4 and second is 7, so the body is the 2 characters
        // from 5 and the token starts at 8.
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        vectors.push_back({FromHex(line.substr(0, first)),
                           FromHex(line.substr(first + 1, second - first - 1)), line.substr(second + 1)});
    }
    return vectors;
}

// Uses a new player with nothing but the password set, so that a differing result can come from no
// other player state.
std::string Token(const std::string& password, const std::string& body)
{
    CMPlayer player;
    player.SetPassword(Utf8ToWide(password));
    return player.ComputeReplayToken(body.data(), static_cast<uint32_t>(body.size()));
}

TEST(ReplayToken, MatchesTheIndependentScript)
{
    const std::vector<TokenVector> vectors = ReadTokenVectors();
    // An unopened fixture file yields an empty list, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(vectors.size(), 9u);
    for (const TokenVector& v : vectors)
        EXPECT_EQ(Token(v.password, v.body), v.token) << v.password << " / " << v.body.size();
}

TEST(ReplayToken, ChangesWithEveryByteOfBodyAndPassword)
{
    const std::string body = "HVR4/1.10.0\nAnna\nLahti-HS130-FIN\t128.50\n";
    const std::string token = Token("secret", body);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    for (size_t i = 0; i < body.size(); ++i)
    {
        std::string changed = body;
        // Flipping the lowest bit is sure to change the byte, whatever it holds: '0' becomes '1',
        // and a tab (9) becomes 8.
        changed[i] = static_cast<char>(changed[i] ^ 1);
        EXPECT_NE(Token("secret", changed), token) << i;
    }
    EXPECT_NE(Token("secreT", body), token);
    EXPECT_NE(Token("secret ", body), token);
}

class RecordSubmission : public jumpertest::JumperFilesTest
{
protected:
    void SetUp() override
    {
        JumperFilesTest::SetUp();
        player.SetName(u"Anna");
        player.SetPassword(u"secret");
        WriteOnDisk(UserPath(u"Custom Hills\\Valley-HS100-NOR.hil"), kCustomHill);
        m_catalogue = std::make_unique<CMHillCatalogue>(UserPath(u"Custom Hills\\"), u"hil");
        m_catalogue->ProcessChanges();
        // A custom hill's id is the MD5 text of its file's contents. The subtraction leaves out
        // the literal's terminating null, which is not part of the file; with it the id would not
        // match and the lookup below would fail.
        customId = ComputeMd5Text(kCustomHill, sizeof kCustomHill - 1);
        ASSERT_NE(m_catalogue->FindFileById(customId), nullptr);
    }

    void TearDown() override
    {
        // The catalogue goes before the base class cleans up, the reverse of the order in SetUp.
        m_catalogue.reset();
        JumperFilesTest::TearDown();
    }

    static std::u16string ReplayPath(const std::u16string& name)
    {
        return UserPath(u"Replays\\" + name + u".rpl");
    }

    // A record whose replay file holds `bytes`.
    void AddRecord(const std::u16string& hill, float length, const std::u16string& replay,
                   const std::string& bytes)
    {
        WriteOnDisk(ReplayPath(replay), bytes);
        // The counter is raised before use, so the first record is dated 2024-01-01 and the second
        // 2024-01-02; the pattern gives real dates up to the ninth record. The stored MD5 is that
        // of the bytes just written, so a test that rewrites the file afterwards makes the two
        // disagree.
        player.SetHillRecord(hill, u"2024-01-0" + U16(std::to_string(++m_records)), length, u"auth" + hill,
                             replay, ComputeMd5Text(bytes.data(), static_cast<uint32_t>(bytes.size())),
                             false);
    }

    std::string Presubmit() const { return player.BuildPresubmitRequest(*m_catalogue); }
    std::string Submit(const std::string& reply) const
    {
        return player.BuildSubmitRequest(reply.data(), static_cast<uint32_t>(reply.size()));
    }
    void Apply(const std::string& reply)
    {
        player.ApplySubmitReply(reply.data(), static_cast<uint32_t>(reply.size()), *m_catalogue);
    }

    // The body behind its token line, whose token must be the body's.
    std::string CheckedBody(const std::string& request) const
    {
        // The first line break alone separates token and body, since replay bytes further on may
        // contain more of them.
        const size_t line = request.find('\n');
        const std::string body = request.substr(line + 1);
        EXPECT_EQ(request.substr(0, line),
                  player.ComputeReplayToken(body.data(), static_cast<uint32_t>(body.size())));
        return body;
    }

    static constexpr char kCustomHill[] =
        "<hill version=\"HVR4-1.13.0\">\n<location altitude=\"300\"/>\n</hill>\n";

    CMPlayer player;
    // Set in SetUp. Records of custom hills use this id followed by '*' as their hill name.
    std::u16string customId;

private:
    std::unique_ptr<CMHillCatalogue> m_catalogue;
    int m_records = 0;
};

TEST_F(RecordSubmission, LoginHashJoinsTheKeyTexts)
{
    // Computed by tools/replay_token.py login "Tst#5" "|" NAME PASSWORD.
    EXPECT_EQ(player.GetLoginHash(), u"C45508F780F27789B3A72628D4C74ED7");
    // Letters outside ASCII tie the hash to one text encoding, as another encoding would feed it
    // different bytes.
    player.SetName(u"J\u00f6rg \u00c4hre");
    player.SetPassword(u"p\u00e4ssword");
    EXPECT_EQ(player.GetLoginHash(), u"2E51D7BB7020B0484021D82FDCCA42ED");
    player.SetName(u"Anna");
    player.SetPassword(u"");
    EXPECT_EQ(player.GetLoginHash(), u"F102D5CE575396A7359C5D51091A8180");
}

TEST_F(RecordSubmission, APlayerWithoutRecordsAnnouncesThreeLines)
{
    const std::string request = Presubmit();
    EXPECT_EQ(CheckedBody(request), "HVR4/1.10.0\nAnna\n");
    EXPECT_EQ(std::count(request.begin(), request.end(), '\n'), 3);
}

TEST_F(RecordSubmission, AnnouncesRecordsWhoseReplaysAreUnchanged)
{
    AddRecord(u"Lahti-HS130-FIN", 128.5f, u"Lahti", "replay L");
    // Lengths are announced with two decimals, so 130.004 goes out as 130.00.
    AddRecord(u"Oslo-HS134-NOR", 130.004f, u"Oslo", "replay O");
    AddRecord(u"Edited-HS100-GER", 100.0f, u"Edited", "replay E");
    WriteOnDisk(ReplayPath(u"Edited"), "replay E, edited");
    AddRecord(u"Missing-HS100-GER", 100.0f, u"Missing", "replay M");
    std::filesystem::remove(jumpertest::OnDisk(ReplayPath(u"Missing")));
    AddRecord(customId + u"*", 99.0f, u"Valley", "replay V");
    // This replay is intact, so what keeps the record out is its hill, which matches nothing in
    // the catalogue.
    AddRecord(u"DELETED*", 99.0f, u"Deleted", "replay D");
    // A replay name that would leave the replay folder names no replay.
    WriteOnDisk(UserPath(u"Climb.rpl"), "replay C");
    // The file exists and its MD5 matches, which leaves the replay name as the sole reason to skip
    // the record.
    player.SetHillRecord(u"Climb-HS100-AUT", u"2024-02-02", 90.0f, u"a", u"..\\Climb",
                         ComputeMd5Text("replay C", 8), false);
    player.SetHillRecord(u"Dots-HS100-AUT", u"2024-02-02", 90.0f, u"a", u"..", ComputeMd5Text("", 0), false);

    // The custom hill was added after Lahti and Oslo but comes first: lines do not follow the
    // order of adding. Its id begins with a hex digit, which sorts before 'L' and 'O'.
    EXPECT_EQ(CheckedBody(Presubmit()), "HVR4/1.10.0\nAnna\n" + U8(customId) +
                                            "*\t99.00\n"
                                            "Lahti-HS130-FIN\t128.50\n"
                                            "Oslo-HS134-NOR\t130.00\n");

    // The order of the records is part of the token.
    EXPECT_NE(Token("secret", "HVR4/1.10.0\nAnna\nA\t1.00\nB\t2.00\n"),
              Token("secret", "HVR4/1.10.0\nAnna\nB\t2.00\nA\t1.00\n"));
}

TEST_F(RecordSubmission, SendsTheRequestedRecordsWithTheirReplays)
{
    // The explicit length of 9 is needed because construction from the bare literal would stop at
    // the embedded null.
    AddRecord(u"Lahti-HS130-FIN", 128.5f, u"Lahti", std::string("bin\0\nary\n", 9));
    AddRecord(u"Oslo-HS134-NOR", 130.25f, u"Oslo", "replay O");
    AddRecord(u"Edited-HS100-GER", 100.0f, u"Edited", "replay E");
    WriteOnDisk(ReplayPath(u"Edited"), "changed");

    EXPECT_EQ(CheckedBody(Submit("OK\n")), "HVR4/1.10.0\nAnna\n");
    EXPECT_EQ(CheckedBody(Submit("OK")), "HVR4/1.10.0\nAnna\n");
    // Records are sent in the order the reply names them, here Oslo before Lahti. An unknown hill
    // and one whose replay was edited are passed over without an error.
    const std::string body = CheckedBody(Submit("OK\nOslo-HS134-NOR\nUnknown-HS1-XXX\nEdited-HS100-GER\n"
                                                "Lahti-HS130-FIN\n"));
    // The last field of a record line is the replay's byte count, 8 for "replay O". Nothing
    // separates the replay from the next record, so the count is what tells a reader where "Lahti"
    // begins.
    EXPECT_EQ(body, "HVR4/1.10.0\nAnna\n"
                    "Oslo-HS134-NOR\t2024-01-02\t130.25\tauthOslo-HS134-NOR\t8\nreplay O"
                    "Lahti-HS130-FIN\t2024-01-01\t128.50\tauthLahti-HS130-FIN\t9\n" +
                        std::string("bin\0\nary\n", 9));

    // The first line has to be exactly "OK"; other case or a trailing space counts as a refusal.
    // That line, even when empty, becomes the exception's message.
    for (const char* reply : {"ERROR_PASSWORD\nOslo-HS134-NOR\n", "", "ok\n", "OK \n"})
    {
        const std::string text = reply;
        ExpectThrowWithMessage<CMExceptionSubmitHR>([&] { Submit(text); },
                                                    Utf8ToWide(text.substr(0, text.find('\n'))));
    }
}

TEST_F(RecordSubmission, ANameWithALineBreakMakesNoBody)
{
    AddRecord(u"Lahti-HS130-FIN", 128.5f, u"Lahti", "replay L");
    // The name fills a line of its own in the body, so a break inside it would start another line:
    // the first name here would read as a Lahti record of 300.00.
    for (const char16_t* name : {u"Anna\nLahti-HS130-FIN\t300.00", u"Anna\r", u"\nAnna"})
    {
        player.SetName(name);
        EXPECT_THROW(Presubmit(), CMExceptionInvalidData);
        EXPECT_THROW(Submit("OK\nLahti-HS130-FIN\n"), CMExceptionInvalidData);
    }
    // Tabs and other text stay the name's.
    player.SetName(u"Anna\tB");
    EXPECT_EQ(CheckedBody(Presubmit()), "HVR4/1.10.0\nAnna\tB\nLahti-HS130-FIN\t128.50\n");
}

TEST_F(RecordSubmission, AppliesTheConfirmedRecords)
{
    AddRecord(u"Lahti-HS130-FIN", 140.0f, u"Old", "old replay");
    // Replays follow their lines without a separator: after 5 bytes of "AAAAA" the custom id
    // starts at once. The last record announces 0 bytes and still gets a replay file.
    const std::string reply = "OK\n"
                              "Lahti-HS130-FIN\t2024-05-01\t128.50\tSERVER1\t5\nAAAAA" +
                              U8(customId) +
                              "*\t2024-05-02\t99.25\tSERVER2\t3\nBBB"
                              "ABCDEFG*\t2024-05-03\t88\tSERVER3\t0\n";
    player.SetName(u"Anna/B");
    Apply(reply);

    // A shorter record replaces the longer one: the server's word counts.
    const CMPersonalHillRecord* lahti = player.FindHillRecord(u"Lahti-HS130-FIN");
    ASSERT_NE(lahti, nullptr);
    EXPECT_EQ(lahti->GetLength(), 128.5f);
    EXPECT_EQ(lahti->GetDate(), u"2024-05-01");
    EXPECT_EQ(lahti->GetAuth(), u"SERVER1");
    // The replay name is built from the hill name without its country and the player name, in
    // which '/' turns into "~1" because it cannot stand in a file name.
    EXPECT_EQ(lahti->GetReplayName(), u"Lahti HS130 - Anna~1B");
    EXPECT_EQ(lahti->GetReplayAuth(), ComputeMd5Text("AAAAA", 5));
    EXPECT_EQ(ReadOnDisk(ReplayPath(u"Lahti HS130 - Anna~1B")), "AAAAA");

    // For a custom hill the name comes from the catalogued file, and the first four characters of
    // the id are added in brackets.
    const std::u16string valley = u"Valley HS100 [" + customId.substr(0, 4) + u"] - Anna~1B";
    EXPECT_EQ(player.FindHillRecord(customId + u"*")->GetReplayName(), valley);
    EXPECT_EQ(ReadOnDisk(ReplayPath(valley)), "BBB");

    // A custom hill that is gone is named by its bare id.
    const CMPersonalHillRecord* gone = player.FindHillRecord(u"ABCDEFG*");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->GetReplayName(), u"ABCDEFG [ABCD] - Anna~1B");
    EXPECT_TRUE(ExistsOnDisk(ReplayPath(u"ABCDEFG [ABCD] - Anna~1B")));
    EXPECT_EQ(gone->GetLength(), 88.0f);

    // The new records are announced again with their new replays.
    player.SetName(u"Anna");
    // Being announced shows that the stored MD5 matches the file just written. Renaming the player
    // does not matter here, as the record keeps its own replay name.
    EXPECT_NE(CheckedBody(Presubmit()).find("Lahti-HS130-FIN\t128.50\n"), std::string::npos);
}

TEST_F(RecordSubmission, RefusedAndBrokenReplies)
{
    ExpectThrowWithMessage<CMExceptionSubmitHR>([&] { Apply("LIMIT\n"); }, u"LIMIT");
    // The refusal text is decoded as UTF-8, so the two bytes C3 A4 become one letter, and what
    // follows the line break is left out.
    ExpectThrowWithMessage<CMExceptionSubmitHR>([&] { Apply("F\xC3\xA4il\nx"); }, u"F\u00e4il");

    // Fewer bytes than announced: the reader's error, nothing written.
    EXPECT_THROW(Apply("OK\nLahti-HS130-FIN\t2024-05-01\t128.50\tS\t10\nshort"), CMExceptionInvalidData);
    // The line announces 10 bytes and 5 follow. The replay has to be complete before the record or
    // its file is stored.
    EXPECT_EQ(player.FindHillRecord(u"Lahti-HS130-FIN"), nullptr);
    EXPECT_FALSE(ExistsOnDisk(ReplayPath(u"Lahti HS130 - Anna")));

    // A bad number stops the reply; the records before it stay applied.
    EXPECT_THROW(Apply("OK\nLahti-HS130-FIN\t2024-05-01\t128.50\tS\t1\nA"
                       "Oslo-HS134-NOR\t2024-05-01\tfar\tS\t1\nB"),
                 CMExceptionInvalidData);
    EXPECT_NE(player.FindHillRecord(u"Lahti-HS130-FIN"), nullptr);
    // Lahti was complete and stays, while Oslo, whose length "far" is no number, leaves no record.
    EXPECT_EQ(player.FindHillRecord(u"Oslo-HS134-NOR"), nullptr);
    EXPECT_THROW(Apply("OK\nOslo-HS134-NOR\t2024-05-01\t1\tS\tmany\nB"), CMExceptionInvalidData);

    // A hill id with control characters would name a file that is no valid
    // file name: the reply is malformed and nothing is written for it.
    EXPECT_THROW(Apply("OK\nOslo\x01-HS134-NOR\t2024-05-01\t1\tS\t1\nB"), CMExceptionInvalidData);
    EXPECT_EQ(player.FindHillRecord(u"Oslo\x01-HS134-NOR"), nullptr);
}

} // namespace
