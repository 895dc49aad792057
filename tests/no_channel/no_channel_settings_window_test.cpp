/*
 * Checks that, in a build without an update channel, clicking the settings window's tutorial label
 * asks the desktop to open exactly one address: the guide file beside the program, as a local file
 * URL.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QUrl>

#include "app/app_fixture.h"
#include "app/qt/settings_window.h"
#include "collect/addresses.h"

namespace tessaly::testing {
namespace {

class NoChannelSettingsWindowTest : public AppTest {};

TEST_F(NoChannelSettingsWindowTest, TutorialLinkOpensTheGuideBesideTheProgram) {
  {
    SettingsWindow window(context_);
    PressLeft(*window.findChild<QLabel*>(QStringLiteral("标签3")));
  }
  const QUrl guide = QUrl::fromLocalFile(RunDirectoryPath() + QStringLiteral("/使用说明.html"));
  ASSERT_EQ(desktop_.Urls().size(), 1u);
  EXPECT_EQ(QUrl(desktop_.Urls()[0]), guide) << desktop_.Urls()[0].toStdString();
}

}  // namespace
}  // namespace tessaly::testing
