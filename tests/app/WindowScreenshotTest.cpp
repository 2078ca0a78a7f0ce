// Every window in the light and the dark appearance, written to <build folder>/screenshots for a person to look
// at: the panel with every kind of row and every state, the editor, the four settings panes and the permission
// window.
#include "app/actions/ClipboardActions.h"
#include "app/platform/fake/FakeFloatingWindows.h"
#include "app/platform/fake/FakeFrontmostApplication.h"
#include "app/platform/fake/FakePasteboard.h"
#include "app/ui/editor/EditBeforeUseViewController.h"
#include "app/ui/editor/EditBeforeUseWindow.h"
#include "app/ui/editor/EditorFindBar.h"
#include "app/ui/history/HistoryView.h"
#include "app/ui/history/HistoryViewModel.h"
#include "app/ui/history/HistoryWindowManager.h"
#include "app/ui/permission/PermissionReadinessWindowManager.h"
#include "app/ui/settings/SettingsView.h"
#include "app/ui/widgets/FloatingWindow.h"
#include "tests/app/ManualTimer.h"
#include "tests/app/Screenshots.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/ClipBuilders.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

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
    painter.end();
    return test::encoded(image, "JPEG", 78);
}

ClipItem remade(ClipKind kind, const QString& title, const QString& preview,
                std::optional<QByteArray> thumbnail = std::nullopt) {
    ClipCore core = (kind == ClipKind::image ? imageClip(title.toUtf8()) : textClip(title)).core();
    core.kind = kind;
    core.title = title;
    core.preview = preview;
    core.thumbnailData = std::move(thumbnail);
    return ClipItem(std::move(core));
}

class WindowScreenshotTest : public SettingsFixture {
protected:
    void TearDown() override { StowlineStyle::apply(Appearance::light); }

    void fill() {
        const double now = Timestamp::now().seconds;
        const auto add = [&](ClipItem item, double minutesAgo) {
            item.setLastUsedAt(Timestamp{now - minutesAgo * 60});
            store->capture(item, 0);
        };
        add(textClip(u"Meeting moved to Thursday 14:00 — bring the quarterly report and the draft budget."_s), 5000);
        add(textClip(u"会議は木曜日の十四時に変更されました。四半期報告書と予算案の下書きを持ってきてください。"
                     u"WIDE CAPITALS WRAP WHERE THEY REALLY WRAP 😀🎉"_s),
            4000);
        ClipItem code = textClip(u"def total(items):\n    # sum of the prices\n    return sum(i.price for i in "
                                 u"items if i.ok)\n\nprint(total([]))"_s);
        code.setTextFormat(TextContentFormat::python);
        code.setTextFormatVersion(1);
        add(code, 600);
        ClipItem json = textClip(u"{\"name\": \"stowline\", \"version\": 2, \"enabled\": true}"_s);
        json.setTextFormat(TextContentFormat::json);
        add(json, 300);
        add(remade(ClipKind::link, u"https://example.org/docs/start"_s, u"https://example.org/docs/start"_s), 120);
        add(remade(ClipKind::color, u"#FF8800"_s, u"#FF8800"_s), 60);
        ClipItem files = remade(ClipKind::file, u"quarterly-report.pdf"_s, u"quarterly-report.pdf, budget.xlsx"_s);
        files.setCapturedFileSizeBytes(2'450'000);
        add(files, 30);
        ClipItem secret = textClip(u"ghp_Q8k2LmN4pR7sT1vW3xY5zA9bC0dE6fG8hJ2k"_s);
        secret.setCredentialClassification(CredentialClassification{1, true});
        add(secret, 10);
        ClipItem pending = remade(ClipKind::image, u"Image"_s, u"Image from Viewer"_s);
        add(pending, 3);
        ClipItem image = remade(ClipKind::image, u"Image "_s, u"Image from Viewer"_s, jpegThumbnail());
        image.setImagePixelWidth(1280);
        image.setImagePixelHeight(800);
        image.setRecognizedText(u"Invoice 2041\nTotal due: 1,250.00 EUR\nPay by 30 June\nIBAN DE89 3704 0044 0532 "
                                u"0130 00\nReference 2041-A\nThank you for your business"_s);
        image.setTextRecognitionVersion(1);
        add(image, 2);
        settle();
    }
    void settle() {
        timers.fire(HistoryViewModel::debounceMilliseconds);
        panel.viewModel().waitForSearchQueue();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void shoot(QWidget& window, const QString& name, const QString& suffix) {
        test::saveScreenshot(window, name + suffix);
    }

    FakePasteboard pasteboard;
    ClipboardActions actions{pasteboard, accessibility};
    FakeFrontmostApplication frontmost;
    FakeFloatingWindows floating;
    ManualTimers timers;
    HistoryWindowManager panel{*store, notices, *preferences, actions, frontmost, floating, timers.factory()};
    PermissionReadinessWindowManager permissions{*preferences, actions, {}, {}};
};

TEST_F(WindowScreenshotTest, EveryWindowInBothAppearances) {
    preferences->setShortcut(HotKeyConfiguration::defaultShortcut());
    panel.show(HistoryWindowManager::PanelState::reset);
    settle();
    FloatingWindow& window = *panel.window();
    shoot(window, u"panel-empty"_s, u""_s);
    fill();
    test::inEachAppearance([&](Appearance appearance, const QString& suffix) {
        panel.show(HistoryWindowManager::PanelState::reset);
        settle();
        shoot(window, u"panel-list-top"_s, suffix);
        // The image row selected at the bottom, its text scrolled.
        auto* list = window.findChild<QListView*>(u"clipList"_s);
        panel.viewModel().moveSelection(int(panel.viewModel().visibleItems().size()));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QImage bottom = test::saveScreenshot(window, u"panel-list-bottom"_s + suffix);
        // The 1-pixel border frames the panel in the style's colour.
        EXPECT_EQ(bottom.pixel(0, bottom.height() / 2),
                  StowlineStyle::over(StyleRole::windowBorder, StyleRole::surface, appearance).rgb());

        // Ctrl held: the first nine rows show their numbers.
        auto* field = window.findChild<QLineEdit*>(u"searchField"_s);
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &ctrl);
        list->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        shoot(window, u"panel-numbers"_s, suffix);
        QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        QCoreApplication::sendEvent(field, &ctrlUp);

        // The selected clip's menu, opened from the keyboard.
        QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &menuKey);
        if (auto* menu = window.findChild<QMenu*>(u"clipMenu"_s); menu) {
            test::saveScreenshot(*menu, u"panel-clip-menu"_s + suffix);
            menu->close();
        } else {
            ADD_FAILURE() << "the Menu key opened no menu";
        }

        panel.viewModel().setFilter(HistoryFilter::credentials);
        settle();
        shoot(window, u"panel-credentials"_s, suffix);
        panel.viewModel().setFilter(HistoryFilter::all);
        panel.viewModel().setQuery(u"total due"_s);
        settle();
        shoot(window, u"panel-search-recognized-text"_s, suffix);
        panel.viewModel().setQuery(u"nothing like this"_s);
        settle();
        shoot(window, u"panel-no-match"_s, suffix);
        panel.viewModel().setQuery(QString());
        notices.post(Notice::saveFailed);
        preferences->setCaptureEnabled(false);
        settle();
        shoot(window, u"panel-paused-with-error"_s, suffix);
        preferences->setCaptureEnabled(true);
        notices.show(std::nullopt);

        panel.editorManager().show(u"# Release notes\n\nThe editor keeps **your archived clip** unchanged.\n\n- Find "
                                   u"with Ctrl+F\n- Copy with Ctrl+Return\n\n> Quoted text\n"_s,
                                   u"Release notes"_s, TextContentFormat::markdown, {}, {});
        shoot(*panel.editorManager().window(), u"editor-markdown"_s, suffix);
        panel.editorManager().show(u"{\n  \"name\": \"Stowline\",\n  \"note\": \"A line long enough to run past the "
                                   u"right edge of the editor, which scrolls sideways for code\"\n}"_s,
                                   u"{ \"name\": \"Stowline\" }"_s, TextContentFormat::json, {}, {});
        panel.editorManager().controller()->findBar()->open();
        panel.editorManager().controller()->findBar()->field()->setText(u"editor"_s);
        shoot(*panel.editorManager().window(), u"editor-json"_s, suffix);
        panel.editorManager().controller()->cancel();

        settings->show();
        for (SettingsPane pane : EnumTraits<SettingsPane>::cases) {
            view().selectPane(pane);
            shoot(*settings->window(), u"settings-"_s + rawValue(pane), suffix);
        }
        settings->window()->hide();

        preferences->setInstantPaste(true);
        preferences->setShortcut(HotKeyConfiguration{32, HotKeyConfiguration::optionKey, u"Alt+U"_s});
        accessibility.setAvailable(false);
        ASSERT_TRUE(permissions.showIfNeeded(PermissionReadinessWindowManager::Showing::forced));
        shoot(*permissions.window(), u"permission-needed"_s, suffix);
        permissions.close(false);
        preferences->setInstantPaste(false);
        preferences->setShortcut(HotKeyConfiguration::defaultShortcut());
        accessibility.setAvailable(true);
        ASSERT_TRUE(permissions.showIfNeeded(PermissionReadinessWindowManager::Showing::review));
        shoot(*permissions.window(), u"permission-review"_s, suffix);
        permissions.close(true);

        // Wayland desktops: Sway lacks only the shortcut (a line to copy); GNOME, under XWayland, knows no source
        // and cannot type the paste.
        const DesktopFacts desktops[] = {{u"sway"_s, true, true, false, true}, {u"GNOME"_s, true, false, false, false}};
        for (const DesktopFacts& facts : desktops) {
            permissions.setDesktopFacts([facts] { return std::optional(facts); }, [] {});
            ASSERT_TRUE(permissions.showIfNeeded(PermissionReadinessWindowManager::Showing::review));
            shoot(*permissions.window(), u"permission-wayland-"_s + facts.desktop.toLower(), suffix);
            permissions.close(true);
        }
        permissions.setDesktopFacts({});
    });
}

} // namespace
