// Pictures of the panel in both appearances, for a person to look at: every kind of row and every state.
#include "app/history/HistoryView.h"

#include "app/history/HistoryListModel.h"
#include "app/history/HistoryViewModel.h"
#include "app/notices/Notices.h"
#include "app/preferences/AppPreferences.h"
#include "app/store/HistoryStore.h"
#include "app/style/StowlineStyle.h"
#include "tests/app/ManualTimer.h"
#include "tests/app/Screenshots.h"
#include "tests/support/ClipBuilders.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace stowline;
using namespace stowline::test;

namespace {

QByteArray jpegThumbnail() {
    QImage image(256, 160, QImage::Format_RGB32);
    image.fill(QColor(0x2b, 0x4c, 0x7e));
    QPainter painter(&image);
    painter.fillRect(16, 16, 224, 40, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(QFont(u"DejaVu Sans"_s, 18));
    painter.drawText(QRect(16, 16, 224, 40), Qt::AlignCenter, u"Invoice 2041"_s);
    painter.fillRect(16, 80, 150, 12, QColor(0xdd, 0xdd, 0xdd));
    painter.fillRect(16, 104, 110, 12, QColor(0xdd, 0xdd, 0xdd));
    painter.end();
    return test::encoded(image, "JPEG", 78);
}

ClipItem remade(const ClipItem& base, ClipKind kind, const QString& title, const QString& preview,
                std::optional<QByteArray> thumbnail = std::nullopt) {
    ClipCore core = base.core();
    core.id = QUuid::createUuid();
    core.kind = kind;
    core.isFavorite = false;
    core.title = title;
    core.preview = preview;
    core.contentHash += title;
    core.thumbnailData = std::move(thumbnail);
    return ClipItem(std::move(core));
}

class HistoryScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override { StowlineStyle::apply(Appearance::light); }

    void fill() {
        const double now = Timestamp::now().seconds;
        const auto add = [&](ClipItem item, double minutesAgo) {
            item.setLastUsedAt(Timestamp{now - minutesAgo * 60});
            store.capture(item, 0);
        };
        add(textClip(u"Meeting moved to Thursday 14:00 — bring the quarterly report and the draft budget."_s), 5000);
        ClipItem code = textClip(u"def total(items):\n    # sum of the prices\n    return sum(i.price for i in "
                                 u"items if i.ok)\n\nprint(total([]))"_s);
        code.setTextFormat(TextContentFormat::python);
        code.setTextFormatVersion(1);
        add(code, 600);
        ClipItem json = textClip(u"{\"name\": \"stowline\", \"version\": 2, \"enabled\": true}"_s);
        json.setTextFormat(TextContentFormat::json);
        add(json, 300);
        add(remade(textClip(u"x"_s), ClipKind::link, u"https://example.org/docs/start"_s,
                   u"https://example.org/docs/start"_s),
            120);
        add(remade(textClip(u"x"_s), ClipKind::color, u"#FF8800"_s, u"#FF8800"_s), 60);
        ClipItem files =
            remade(textClip(u"x"_s), ClipKind::file, u"quarterly-report.pdf"_s, u"quarterly-report.pdf, budget.xlsx"_s);
        files.setCapturedFileSizeBytes(2'450'000);
        add(files, 30);
        ClipItem secret = textClip(u"ghp_Q8k2LmN4pR7sT1vW3xY5zA9bC0dE6fG8hJ2k"_s);
        secret.setCredentialClassification(CredentialClassification{1, true});
        add(secret, 10);
        ClipItem image =
            remade(imageClip(QByteArray("png")), ClipKind::image, u"Image"_s, u"Image from Viewer"_s, jpegThumbnail());
        image.setImagePixelWidth(1280);
        image.setImagePixelHeight(800);
        image.setRecognizedText(u"Invoice 2041\nTotal due: 1,250.00 EUR\nPay by 30 June"_s);
        image.setTextRecognitionVersion(1);
        add(image, 2);
        ClipItem pending = remade(imageClip(QByteArray("png2")), ClipKind::image, u"Image"_s, u"Image from Viewer"_s);
        add(pending, 1);
        settle();
    }
    void settle() {
        timers.fire(HistoryViewModel::debounceMilliseconds);
        model.waitForSearchQueue();
        QCoreApplication::processEvents();
    }
    // Writes the view as it looks now; the name says what it shows.
    static void shoot(HistoryView& view, const QString& name) {
        test::saveScreenshot(view, u"panel-"_s + name + (StowlineStyle::isDark() ? u"-dark"_s : u"-light"_s));
    }

    QTemporaryDir dir;
    AppPreferences preferences{std::make_unique<PreferenceStore>(dir.filePath(u"Stowline.conf"_s))};
    HistoryStore store;
    Notices notices;
    ManualTimers timers;
    HistoryViewModel model{store, timers.factory()};
};

TEST_F(HistoryScreenshotTest, EveryKindAndStateInBothAppearances) {
    fill();
    preferences.setShortcut(HotKeyConfiguration::defaultShortcut());
    test::inEachAppearance([&](Appearance, const QString&) {
        HistoryView view(store, notices, preferences, model, {});
        view.resize(720, 560);
        view.show();
        model.setSelectedID(model.visibleItems().first()->id());
        shoot(view, u"list-top"_s);
        ASSERT_GE(view.listModel()->rowCount(), 9);
        view.list()->scrollToBottom();
        model.moveSelection(4);
        shoot(view, u"list-bottom"_s);

        model.setFilter(HistoryFilter::credentials);
        settle();
        ASSERT_EQ(view.listModel()->rowCount(), 1);
        shoot(view, u"credentials"_s);
        model.setFilter(HistoryFilter::all);

        model.setQuery(u"total due"_s);
        settle();
        shoot(view, u"search-recognized-text"_s);
        model.setQuery(u"nothing like this"_s);
        settle();
        shoot(view, u"no-match"_s);
        model.setQuery(QString());
        settle();

        notices.post(Notice::saveFailed);
        preferences.setCaptureEnabled(false);
        shoot(view, u"paused-with-error"_s);
        preferences.setCaptureEnabled(true);
        notices.show(std::nullopt);
    });
    HistoryStore emptyStore;
    HistoryViewModel emptyModel{emptyStore, timers.factory()};
    timers.fire(HistoryViewModel::debounceMilliseconds);
    emptyModel.waitForSearchQueue();
    QCoreApplication::processEvents();
    test::inEachAppearance([&](Appearance, const QString&) {
        HistoryView view(emptyStore, notices, preferences, emptyModel, {});
        view.resize(720, 560);
        view.show();
        shoot(view, u"empty"_s);
    });
}

} // namespace
