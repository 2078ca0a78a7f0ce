#include "app/commands/ArchiveCommands.h"

#include "app/platform/fake/FakeSecretStore.h"
#include "core/archive/StowlineArchive.h"
#include "core/archive/StowlineArchiveDecoder.h"
#include "core/model/ClipJson.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ClipBuilders.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stowline;
using namespace Qt::StringLiterals;

namespace {

using namespace stowline::test;
using Mode = ArchiveProtectionMode;
using Kind = ArchiveCommandError::Kind;

// A text clip already derived under the current rules, so the load-time upgrades leave it alone.
ClipItem clipAt(const QString& text, double lastUsed, bool favourite = false) {
    ClipItem item = test::textClip(text, Timestamp{lastUsed});
    item.setIsFavorite(favourite);
    item.setContentMetadataVersion(1);
    item.setCredentialClassification(CredentialClassification{1, false});
    return item;
}

QByteArray exportOf(const QList<ClipItem>& items) {
    StowlineArchive archive;
    archive.items = items;
    return archive.encode();
}

class ArchiveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", (m_home.path() + u"/data"_s).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + u"/config"_s).toUtf8());
    }

    QString folder() const { return m_store.directoryPath(); }
    QString path(const QString& name) const { return m_home.path() + u'/' + name; }

    Result<ImportSummary, ArchiveCommandError> importBytes(const QByteArray& json, qint64 limit,
                                                           Mode mode = Mode::localFile) {
        QBuffer input;
        input.setData(json);
        return ArchiveCommands::importHistory(m_store, mode, limit, input, u"backup.json"_s);
    }

    QList<ClipItem> stored(Mode mode = Mode::localFile) {
        return test::stored(m_store.directoryPath(), m_secrets, mode);
    }

    QTemporaryDir m_home;
    FakeSecretStore m_secrets;
    EncryptedArchiveStore m_store{m_home.path() + u"/data/org.stowline.Stowline"_s, m_secrets};
};

} // namespace

TEST_F(ArchiveCommandsTest, ExportWritesTheUpgradedHistoryAndImportReadsItBack) {
    // The keyring archive is read and decoded in pieces of a few bytes.
    for (const Mode mode : {Mode::localFile, Mode::keychain}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        StowlineArchiveDecoder::setPieceBytesForTesting(mode == Mode::keychain ? 5 : 0);
        // Stored by an older version: no metadata version, no credential verdict.
        ClipItem legacy = clipAt(u"ghp_4f9Qx2LmZ7pR1sT8wYv3K6nB0cJ5dH2aE9uI"_s, 50);
        legacy.setContentMetadataVersion(std::nullopt);
        legacy.setCredentialClassification(std::nullopt);
        const QList<ClipItem> history{clipAt(u"newest"_s, 300), test::fullClip(), clipAt(u"older"_s, 100), legacy};
        ASSERT_TRUE(m_store.save(history, mode).ok());
        const auto archiveBefore = contents(m_store.archivePath(mode));

        QBuffer output;
        const auto exported = ArchiveCommands::exportHistory(m_store, mode, output, u"standard output"_s);
        ASSERT_TRUE(exported.ok()) << exported.error().message().toStdString();
        EXPECT_EQ(exported->itemCount, 4);
        // Export reads only.
        EXPECT_EQ(contents(m_store.archivePath(mode)), archiveBefore);

        const auto decoded = StowlineArchive::decode(output.data());
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded->schemaVersion, 2);
        // History order: the favourite first, then by last use.
        EXPECT_EQ(titles(decoded->items), (QStringList{history[1].title(), u"newest"_s, u"older"_s, legacy.title()}));
        EXPECT_EQ(decoded->items[1], history[0]);
        EXPECT_EQ(decoded->items[0], history[1]);
        const ClipItem& upgraded = decoded->items[3];
        EXPECT_EQ(upgraded.contentMetadataVersion(), 1);
        ASSERT_TRUE(upgraded.credentialClassification());
        EXPECT_EQ(upgraded.credentialClassification()->detectorVersion, 1);
        EXPECT_TRUE(upgraded.credentialClassification()->isCredential);

        // Into an empty history the import restores exactly what was exported.
        ASSERT_TRUE(m_store.save(QList<ClipItem>(), mode).ok());
        const auto imported = importBytes(output.data(), 0, mode);
        ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
        EXPECT_EQ(imported->importedCount, 4);
        EXPECT_EQ(imported->addedCount, 4);
        EXPECT_EQ(stored(mode), decoded->items);
    }
    StowlineArchiveDecoder::setPieceBytesForTesting(0);
}

TEST_F(ArchiveCommandsTest, ExportOfAnEmptyHomeCreatesNoKeyAndNoArchive) {
    QBuffer output;
    const auto exported = ArchiveCommands::exportHistory(m_store, Mode::localFile, output, u"out"_s);
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(output.data(), QByteArray(R"({"schemaVersion":2,"items":[]})"));
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(ArchiveCommandsTest, ExportToAFileIsPrivateAndReplacedWhole) {
    ASSERT_TRUE(m_store.save({clipAt(u"secret"_s, 10)}, Mode::localFile).ok());
    const QString target = path(u"export.json"_s);
    write(target, "an older export that is longer than the new one, and world readable");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const auto exported = ArchiveCommands::exportHistoryToFile(m_store, Mode::localFile, target, true);
    ASSERT_TRUE(exported.ok()) << exported.error().message().toStdString();
    EXPECT_EQ(exported->itemCount, 1);
    const auto perms =
        QFileInfo(target).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(perms, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto decoded = StowlineArchive::decode(contents(target));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(titles(decoded->items), QStringList{u"secret"_s});
    // No temporary file beside it.
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"export.json"_s});

    const QString unwritable = path(u"missing-folder/export.json"_s);
    const auto failed = ArchiveCommands::exportHistoryToFile(m_store, Mode::localFile, unwritable, false);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, Kind::outputFailed);
    EXPECT_FALSE(QFileInfo::exists(path(u"missing-folder"_s)));
}

TEST_F(ArchiveCommandsTest, ImportMergesDuplicatesAndKeepsToTheLimit) {
    const ClipItem alpha = clipAt(u"alpha"_s, 10);
    const ClipItem beta = clipAt(u"beta"_s, 20);
    const ClipItem pinned = clipAt(u"pinned"_s, 1, true);
    // Same content as beta from an older backup, and as alpha used later; plus new entries.
    ClipItem oldBeta = clipAt(u"beta"_s, 5);
    ClipItem laterAlpha = clipAt(u"alpha"_s, 40);
    laterAlpha.setIsFavorite(true);
    const ClipItem gamma = clipAt(u"gamma"_s, 30);
    const ClipItem ancient = clipAt(u"ancient"_s, 2);
    const QList<ClipItem> incoming{laterAlpha, gamma, oldBeta, ancient};

    const struct {
        qint64 limit;
        QStringList expected;
        qsizetype removed;
    } cases[] = {
        {0, {u"pinned"_s, u"alpha"_s, u"gamma"_s, u"beta"_s, u"ancient"_s}, 0},
        {-1, {u"pinned"_s, u"alpha"_s, u"gamma"_s, u"beta"_s, u"ancient"_s}, 0},
        {4, {u"pinned"_s, u"alpha"_s, u"gamma"_s, u"beta"_s}, 1},
        {2, {u"pinned"_s, u"alpha"_s}, 3},
        // Favourites are never pruned, even past the limit.
        {1, {u"pinned"_s}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ASSERT_TRUE(m_store.save({alpha, beta, pinned}, Mode::localFile).ok());
        const auto imported = importBytes(exportOf(incoming), c.limit);
        ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
        EXPECT_EQ(imported->importedCount, 4);
        EXPECT_EQ(imported->addedCount, 2);
        EXPECT_EQ(imported->mergedCount, 2);
        EXPECT_EQ(imported->removedByLimitCount, c.removed);
        EXPECT_EQ(imported->historyCount, c.expected.size());

        const QList<ClipItem> history = stored();
        EXPECT_EQ(titles(history), c.expected);
        for (const ClipItem& item : history) {
            if (item.title() == u"alpha") {
                // The held entry keeps its identity and favourite flag and takes the later last use.
                EXPECT_EQ(item.id(), alpha.id());
                EXPECT_EQ(item.lastUsedAt(), Timestamp{40});
                EXPECT_FALSE(item.isFavorite());
            } else if (item.title() == u"beta") {
                // An older copy does not push back an entry used since.
                EXPECT_EQ(item.id(), beta.id());
                EXPECT_EQ(item.lastUsedAt(), Timestamp{20});
            } else if (item.title() == u"gamma") {
                EXPECT_EQ(item.id(), gamma.id());
            }
        }
    }
}

TEST_F(ArchiveCommandsTest, ABrokenImportChangesNothingAndNamesTheEntry) {
    ASSERT_TRUE(m_store.save({clipAt(u"kept"_s, 1)}, Mode::localFile).ok());
    const QByteArray good = ClipJson::encode(clipAt(u"fine"_s, 2));
    QByteArray missingHash = ClipJson::encode(clipAt(u"broken"_s, 3));
    missingHash.replace("\"contentHash\"", "\"contentHashX\"");
    QByteArray wrongKind = ClipJson::encode(clipAt(u"odd"_s, 4));
    wrongKind.replace("\"kind\":\"text\"", "\"kind\":\"sound\"");

    const struct {
        const char* name;
        QByteArray json;
        const char16_t* mentions;
    } cases[] = {
        {"not json", "this is not json", u"(the data is not a JSON object)"},
        {"no version", "{\"items\":[]}", u"\"schemaVersion\" is missing"},
        {"newer schema", "{\"schemaVersion\":3,\"items\":[]}", u"unsupported archive schema version 3"},
        {"second entry", "{\"schemaVersion\":2,\"items\":[" + good + "," + missingHash + "]}",
         u"entry 1: the key \"contentHash\" is missing"},
        {"third entry", "{\"schemaVersion\":2,\"items\":[" + good + "," + good + "," + wrongKind + "]}",
         u"entry 2: the key \"kind\" has an invalid value"},
    };
    const auto before = snapshot(m_home.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto imported = importBytes(c.json, 0);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind, Kind::invalidInput);
        const QString message = imported.error().message();
        EXPECT_TRUE(message.contains(QString::fromUtf16(c.mentions))) << message.toStdString();
        EXPECT_TRUE(message.startsWith(u"backup.json is not a Stowline export")) << message.toStdString();
        EXPECT_EQ(snapshot(m_home.path()), before);
    }
}

TEST_F(ArchiveCommandsTest, AnUnreadableArchiveFailsBothCommandsAndOnlyTheImportMovesItAside) {
    const QString target = path(u"export.json"_s);
    const auto runExport = [&]() -> std::optional<ArchiveCommandError> {
        auto result = ArchiveCommands::exportHistoryToFile(m_store, Mode::localFile, target, true);
        return result ? std::nullopt : std::optional(result.error());
    };
    const auto runImport = [&]() -> std::optional<ArchiveCommandError> {
        auto result = importBytes(exportOf({clipAt(u"new"_s, 1)}), 0);
        return result ? std::nullopt : std::optional(result.error());
    };
    for (const bool importing : {false, true}) {
        SCOPED_TRACE(importing ? "import" : "export");
        ASSERT_TRUE(m_store.save({clipAt(u"old"_s, 1)}, Mode::localFile).ok());
        QByteArray damaged = contents(m_store.localArchivePath());
        damaged[20] = char(damaged[20] ^ 0x01);
        write(m_store.localArchivePath(), damaged);

        const auto error = importing ? runImport() : runExport();
        ASSERT_TRUE(error);
        EXPECT_FALSE(QFileInfo::exists(target));
        if (!importing) {
            // An export only reads: the archive is left as it is.
            EXPECT_EQ(error->kind, Kind::archiveUnreadableLeftInPlace);
            EXPECT_EQ(contents(m_store.localArchivePath()), damaged);
            continue;
        }
        EXPECT_EQ(error->kind, Kind::archiveQuarantined);
        EXPECT_TRUE(error->path.startsWith(folder() + u"/history-corrupt-"_s));
        EXPECT_EQ(contents(error->path), damaged);
        // No fresh archive takes its place, and no export appears.
        EXPECT_FALSE(QFileInfo::exists(m_store.localArchivePath()));
        EXPECT_FALSE(QFileInfo::exists(target));
        ASSERT_TRUE(QFile::remove(error->path));
    }
}

TEST_F(ArchiveCommandsTest, AnUnreachableKeyChangesNothingAndCreatesNoKey) {
    const QByteArray incoming = exportOf({clipAt(u"new"_s, 1)});
    const struct {
        const char* name;
        SecretStoreError::Kind failure;
        bool archiveExists;
        Kind expected;
        const char16_t* mentions;
    } cases[] = {
        {"locked, archive present", SecretStoreError::Kind::locked, true, Kind::archiveUnreachable,
         u"the keyring is locked"},
        // Without an archive the load needs no key; the save then must not make one.
        {"locked, no archive", SecretStoreError::Kind::locked, false, Kind::saveFailed, u"the keyring is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_secrets.failWith.reset();
        m_secrets.secrets.clear();
        QFile::remove(m_store.keychainArchivePath());
        if (c.archiveExists) {
            ASSERT_TRUE(m_store.save({clipAt(u"old"_s, 1)}, Mode::keychain).ok());
        }
        const auto secretsBefore = m_secrets.secrets;
        const auto before = snapshot(m_home.path());
        m_secrets.failWith = SecretStoreError{c.failure, u"no answer"_s};

        const auto imported = importBytes(incoming, 0, Mode::keychain);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind, c.expected);
        EXPECT_TRUE(imported.error().message().contains(QString::fromUtf16(c.mentions)))
            << imported.error().message().toStdString();
        QBuffer output;
        const auto exported = ArchiveCommands::exportHistory(m_store, Mode::keychain, output, u"out"_s);
        EXPECT_EQ(exported.ok(), !c.archiveExists);

        EXPECT_EQ(m_secrets.secrets, secretsBefore);
        EXPECT_EQ(snapshot(m_home.path()), before);
    }
}

TEST_F(ArchiveCommandsTest, ALocalKeyOfTheWrongLengthChangesNothing) {
    ASSERT_TRUE(m_store.save({clipAt(u"old"_s, 1)}, Mode::localFile).ok());
    write(m_store.localKeyPath(), QByteArray(31, 'k'));
    const auto before = snapshot(m_home.path());
    const auto imported = importBytes(exportOf({clipAt(u"new"_s, 1)}), 0);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().kind, Kind::archiveUnreachable);
    EXPECT_EQ(imported.error().message(),
              u"the history cannot be opened (the key file does not hold a 32-byte key); nothing was changed"_s);
    EXPECT_EQ(snapshot(m_home.path()), before);
}
