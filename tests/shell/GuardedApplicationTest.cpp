// Vadelo's application object: an error thrown from an event handler goes to the general
// error report, one report at a time, and the message loop runs on. The test's main makes the
// application object itself, as the program does.
#include <gtest/gtest.h>

#include <QTimer>

#include "shell/GuardedApplication.h"
#include "store/DataSet.h"
#include "tests/support/ScriptedPrompter.h"

namespace orq::shell::test {
namespace {

const char* const kFailure = "org: field C_PROV: not a number: ab12";

// Reports as the real message box does, which runs events while it is shown: among them the
// failure comes again (a paint that fails each time the window under the box repaints).
class RepaintingPrompter : public orq::test::ScriptedPrompter {
 public:
  PromptAnswer show(const QString& caption, const QString& text, PromptButtons buttons) override {
    const PromptAnswer answer = ScriptedPrompter::show(caption, text, buttons);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { throw store::DataSetError(kFailure); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    return answer;
  }
};

RepaintingPrompter prompter;

TEST(GuardedApplication, AnErrorFromAnEventHandlerIsReportedOnceAndTheProgramRunsOn) {
  QTimer::singleShot(0, [] { throw store::Abort{}; });  // a rule's refusal has said why already
  QTimer::singleShot(0, [] { throw store::DataSetError(kFailure); });
  bool ranOn = false;
  QTimer::singleShot(20, [&] {
    ranOn = true;
    QCoreApplication::exit(7);
  });
  EXPECT_EQ(QCoreApplication::exec(), 7);
  EXPECT_TRUE(ranOn);
  EXPECT_EQ(prompter.shown, std::vector<std::string>{std::string("ORQ - Regional: ") + kFailure});
}

}  // namespace
}  // namespace orq::shell::test

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  orq::shell::GuardedApplication application(argc, argv, orq::shell::test::prompter);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
