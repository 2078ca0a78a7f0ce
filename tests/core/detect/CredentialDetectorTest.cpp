#include "core/detect/CredentialDetector.h"

#include "tests/support/ClipBuilders.h"

#include <gtest/gtest.h>

using namespace stowline;
using namespace Qt::StringLiterals;

namespace {

ClipItem clipOf(ClipKind kind, const QString& preview, ClipRepresentations representations) {
    return ClipItem({.id = QUuid::createUuid(),
                     .createdAt = Timestamp{1},
                     .kind = kind,
                     .title = u"t"_s,
                     .preview = preview,
                     .contentHash = u"h"_s,
                     .representations = std::move(representations)});
}

struct Case {
    QString text;
    bool expected;
};

void expectAll(const QList<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(120).toStdString());
        EXPECT_EQ(CredentialDetector::isCredential(QStringView(c.text), false), c.expected);
    }
}

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Cycles through letters and digits: every class, 62 distinct characters, high entropy.
QString alphabetRun(qsizetype length) {
    const QString alphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
    QString run;
    for (qsizetype i = 0; i < length; ++i)
        run.append(alphabet[(i * 7) % alphabet.size()]);
    return run;
}

const QString mixedToken = u"q7Xv2LmN9pR4sT1wYz8KbHd"_s; // 23 characters, mixed classes, high entropy

} // namespace

TEST(CredentialDetector, ConcealedAbsentAndBlankTexts) {
    EXPECT_TRUE(CredentialDetector::isCredential(std::nullopt, true));
    EXPECT_TRUE(CredentialDetector::isCredential(u"hello"_s, true));
    EXPECT_FALSE(CredentialDetector::isCredential(std::nullopt, false));
    EXPECT_FALSE(CredentialDetector::isCredential(u" \n\t\u2028 "_s, false));
    const auto classification = CredentialDetector::classify(std::nullopt, true);
    EXPECT_EQ(classification, (CredentialClassification{1, true}));
}

TEST(CredentialDetector, PatternRules) {
    expectAll({
        {u"  jane.doe+tag@example.co.uk \n"_s, true},
        {u"JANE@EXAMPLE.ORG"_s, true},
        {u"write to jane@example.org today"_s, false},
        {u"jane@localhost"_s, false},
        {u"notes\nPassword: hunter22\nmore"_s, true},
        {u"API-KEY=abcd"_s, true},
        {u"refresh_token : abcdef"_s, true},
        {u"pwd: abc"_s, false},
        {u"mypassword: hunter22"_s, false},
        {u"-----BEGIN RSA PRIVATE KEY-----\nMIIE"_s, true},
        {u"-----BEGIN PRIVATE KEY-----"_s, true},
        {u"-----begin rsa private key-----"_s, false},
        {u"ghp_abcdefghijklmnopqrstuvwxyz"_s, true},
        {u"AKIAABCDEFGHIJKLMNOP"_s, true},
        {u"xoxb-1234567890abcdef"_s, true},
        {u"sk_live_abcdefghijklmnop"_s, true},
        {u"my token ghp_abcdefghijklmnopqrstuvwxyz here"_s, false},
    });
}

TEST(CredentialDetector, JsonWebTokens) {
    const QString header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QString payload = base64Url(R"({"sub":"1234567890","name":"J"})");
    const QString array = base64Url("[1,2]");
    const QString sixteen = u"abcdefghijklmnop"_s;
    const QString fifteen = u"abcdefghijklmno"_s;
    const QList<std::pair<QString, bool>> cases{
        {header + u'.' + payload + u'.' + sixteen, true},
        {header + u'.' + payload + u'.' + fifteen, false},
        {header + u'.' + array + u'.' + sixteen, false},
        {header + u'.' + payload + u'.' + sixteen + u".x"_s, false},
        {header + u'.' + payload, false},
        {u"@@@@."_s + payload + u'.' + sixteen, false},
        {base64Url(R"({"a":1,})") + u'.' + payload + u'.' + sixteen, false},
        {base64Url("\xff{}") + u'.' + payload + u'.' + sixteen, false},
    };
    for (const auto& [token, expected] : cases) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_EQ(CredentialDetector::isJWT(token), expected);
    }
    // A token is a credential through this rule even where the entropy rule would not catch it.
    const QString lowEntropy = base64Url(R"({"a":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})");
    EXPECT_FALSE(CredentialDetector::isHighEntropyStandaloneToken(lowEntropy + u'.' + lowEntropy + u'.' + sixteen));
    EXPECT_TRUE(CredentialDetector::isCredential(lowEntropy + u'.' + lowEntropy + u'.' + sixteen, false));
    EXPECT_TRUE(CredentialDetector::isJWT(header + u'.' + payload + u'.' + sixteen));
    // A piece whose length leaves one character over a multiple of four cannot be Base64.
    EXPECT_FALSE(CredentialDetector::isJWT(header + u"a."_s + payload + u'.' + sixteen));
}

TEST(CredentialDetector, EntropyRuleAndItsExclusions) {
    const QString lowercase = u"qwertyuiopasdfghjklzxcvbnm"_s;
    expectAll({
        {mixedToken, true},
        {mixedToken.left(19), false},
        {alphabetRun(512), true},
        {alphabetRun(513), false},
        {u"aB3$xYz9"_s.repeated(64), false},                // 512 characters but only 8 distinct
        {u"550e8400-e29b-41d4-a716-446655440000"_s, false}, // version 4 UUID
        {u"550E8400-E29B-41D4-A716-446655440000"_s, false},
        {u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s, false},
        {u"0x9f86d081884c7d659a2feaa0c55ad015"_s, false},
        {u"#9f86d081884c7d659a2feaa0c55ad015"_s, false},
        {u"https://example.com/q7Xv2LmN9pR4sT1w"_s, false},
        {u"q7Xv2LmN9p/R4sT1wYz8KbHd"_s, false},
        {u"q7Xv2LmN9p\\R4sT1wYz8KbHd"_s, false},
        {lowercase, false},
        {u"aAbBcCdDeEaAbBcCdDeE"_s, false}, // 20 characters, 10 distinct, entropy too low
        {u"q7Xv2LmN9pR4sT1w Yz8KbHd"_s, false},
        {u"q7Xv2LmN9pR4sT1wYz8KbHdé"_s, false},
    });
    // UUID-shaped strings outside versions 1 to 5 or variants 8, 9, a, b are judged as tokens.
    EXPECT_FALSE(CredentialDetector::isHighEntropyStandaloneToken(u"550e8400-e29b-41d4-a716-446655440000"_s));
    EXPECT_TRUE(CredentialDetector::isHighEntropyStandaloneToken(u"5a0e8z00-e2Qb-61d4-c716-44665X440000"_s));
}

TEST(CredentialDetector, LengthCapCountsTrimmedCharacters) {
    const QString line = u"password: hunter22\n"_s;
    QString atCap = line + QString(4096 - line.size(), u'x');
    ASSERT_EQ(atCap.size(), 4096);
    EXPECT_TRUE(CredentialDetector::isCredential(u"  \n"_s + atCap + u"\n\n  "_s, false));
    EXPECT_FALSE(CredentialDetector::isCredential(atCap + u'x', false));
    // Characters, not code units: 4096 emoji are within the cap.
    const QString emoji = u"\U0001F600"_s;
    EXPECT_TRUE(CredentialDetector::isCredential(line + emoji.repeated(4096 - line.size()), false));
}

TEST(CredentialDetector, ClassifiesStoredClipsFromTheirOwnData) {
    ClipItem fromText = test::textClip(u"Password: hunter22"_s);
    EXPECT_EQ(CredentialDetector::classify(fromText), (CredentialClassification{1, true}));

    // Invalid UTF-8 falls back to the preview.
    const ClipItem broken(
        clipOf(ClipKind::text, u"token=abcdef"_s, {{0, TypeIdentifier::plainText, QByteArray("\xff\xfe")}}));
    EXPECT_TRUE(CredentialDetector::classify(broken).isCredential);

    // An image without text is classified from its preview.
    const ClipItem image(
        clipOf(ClipKind::image, u"jane@example.org"_s, {{0, TypeIdentifier::png, QByteArray("\x89PNG")}}));
    EXPECT_TRUE(CredentialDetector::classify(image).isCredential);

    // Only the first plain-text representation counts.
    const ClipItem twoTexts(clipOf(ClipKind::text, u"plain"_s,
                                   {{0, TypeIdentifier::plainText, QByteArray("api_key=zzzz")},
                                    {1, TypeIdentifier::plainText, QByteArray("harmless")}}));
    EXPECT_TRUE(CredentialDetector::classify(twoTexts).isCredential);
}

TEST(CredentialDetector, HugeStoredTextIsCutBeforeScanning) {
    QByteArray huge(16 * 1024 * 1024, ' ');
    huge.replace(8 * 1024 * 1024, 18, "password: hunter22");
    ClipItem item = clipOf(ClipKind::text, u"p"_s, {{0, TypeIdentifier::plainText, huge}});
    // Surrounded by blanks only, so the trimmed text is short and is a credential.
    EXPECT_TRUE(CredentialDetector::classify(item).isCredential);
    huge[huge.size() - 1] = 'x';
    item = clipOf(ClipKind::text, u"p"_s, {{0, TypeIdentifier::plainText, huge}});
    EXPECT_FALSE(CredentialDetector::classify(item).isCredential);
}

TEST(CredentialDetector, UpgradeClassifiesOnlyOutdatedClips) {
    EXPECT_FALSE(CredentialDetector::upgrade({}).changed);
    ClipItem current = test::textClip(u"Password: hunter22"_s);
    current.setCredentialClassification(CredentialClassification{1, false});
    ClipItem missing = test::textClip(u"Password: hunter22"_s);
    missing.setCredentialClassification(std::nullopt);
    ClipItem older = test::textClip(u"plain words"_s);
    older.setCredentialClassification(CredentialClassification{0, true});

    const auto untouched = CredentialDetector::upgrade({current});
    EXPECT_FALSE(untouched.changed);
    EXPECT_EQ(untouched.items, QList<ClipItem>{current});

    const auto upgraded = CredentialDetector::upgrade({current, missing, older});
    EXPECT_TRUE(upgraded.changed);
    ASSERT_EQ(upgraded.items.size(), 3);
    EXPECT_EQ(upgraded.items[0], current);
    EXPECT_EQ(upgraded.items[1].credentialClassification(), (CredentialClassification{1, true}));
    EXPECT_EQ(upgraded.items[2].credentialClassification(), (CredentialClassification{1, false}));
    EXPECT_EQ(upgraded.items[1].id(), missing.id());
}
