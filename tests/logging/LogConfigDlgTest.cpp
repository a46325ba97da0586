/*
 * Qt tests of the log configuration dialogs, run on the LogsTest fixture with one QApplication for
 * the whole suite. Every message box the dialogs raise goes through a hook into `boxes` instead of
 * being shown, so tests can count and read them without blocking. Controls are found by object
 * names of the form "id<number>". The tests check that the detail options are enabled only with
 * the detailed log box, that Cancel applies nothing while OK applies and stores, that bad
 * intervals are refused, that the interval spin box steps from typed text, that Save As is driven
 * by a polling timer, and what the binary and debug dialogs store.
 */
#include "logging/LogConfigDlg.h"

#include "logging/LogFile.h"
#include "logging/LogSettings.h"
#include "tests/logging/LogsFixture.h"
#include "tests/support/QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

// The font library keeps a cache it never frees; it is not ours to mend.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// Records a non-fatal failure and returns nullptr when no child has that name, so a caller that
// dereferences the result at once crashes on a missing control; the callers that keep a pointer
// assert on it first.
template <class T> T* Control(QWidget& dialog, int id)
{
    T* control = dialog.findChild<T*>(QString("id%1").arg(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

class LogConfigDlgTest : public logtest::LogsTest {
protected:
    // Widgets need an application object before any dialog is built, and one is made per suite,
    // not per test.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("logging_dialog_tests"); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LogsTest::SetUp());
        // Storing the text in place of a modal box keeps accept() from blocking and lets tests
        // count the boxes.
        SetLogDialogBoxHook([this](const QString& text) { boxes.push_back(text.toStdString()); });
    }
    void TearDown() override
    {
        // The hook is cleared before the base teardown, so the lambda that captures this never
        // outlives the fixture.
        SetLogDialogBoxHook(nullptr);
        LogsTest::TearDown();
    }
    std::vector<std::string> boxes;
};

TEST_F(LogConfigDlgTest, DetailOptionsFollowTheDetailedLogBox)
{
    CConfigLogDlg dialog;
    QCheckBox* detailed = Control<QCheckBox>(dialog, 1023);
    ASSERT_NE(detailed, nullptr);
    for (int id : {1092, 1093, 1094, 1095, 1137})
        EXPECT_FALSE(Control<QCheckBox>(dialog, id)->isEnabled()) << id;
    detailed->click();
    for (int id : {1092, 1093, 1094, 1095, 1137})
        EXPECT_TRUE(Control<QCheckBox>(dialog, id)->isEnabled()) << id;
    // The interval edit starts at 1.
    EXPECT_EQ(Control<QLineEdit>(dialog, 1022)->text(), "1");
}

TEST_F(LogConfigDlgTest, CancelChangesNothingAndOkAppliesAndStores)
{
    // The dialog reads FullLog=1 from the profile but, when rejected, leaves the globals at 0 and
    // 1.
    theProfile().WriteInt("LogSettings", "FullLog", 1);
    {
        CConfigLogDlg dialog;
        EXPECT_TRUE(Control<QCheckBox>(dialog, 1023)->isChecked());
        Control<QLineEdit>(dialog, 1022)->setText("12");
        dialog.reject();
    }
    EXPECT_EQ(theFullLog, 0);
    EXPECT_EQ(theLogInterval, 1);

    CConfigLogDlg dialog;
    Control<QLineEdit>(dialog, 1022)->setText("12");
    Control<QCheckBox>(dialog, 1028)->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.empty());
    // FullLog is 1 because OK applies what the dialog read from the profile.
    EXPECT_EQ(theFullLog, 1);
    EXPECT_EQ(theLogErrors, 1);
    EXPECT_EQ(theLogInterval, 12);
    EXPECT_EQ(theProfile().GetInt("LogSettings", "Interval", -1), 12);
}

TEST_F(LogConfigDlgTest, AnIntervalOutOfRangeKeepsTheDialogOpenAndTheSettings)
{
    // "5000" is out of range and "abc" is no number; each must raise exactly one box, stay
    // unaccepted, keep the interval at 1 and store nothing, so GetInt falls back to -1.
    for (const char* text : {"5000", "abc"}) {
        boxes.clear();
        CConfigLogDlg dialog;
        Control<QLineEdit>(dialog, 1022)->setText(text);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << text;
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(theLogInterval, 1);
        EXPECT_EQ(theProfile().GetInt("LogSettings", "Interval", -1), -1);
    }
    // Boxes are cleared on each pass, so this is the message for "abc".
    EXPECT_EQ(boxes[0], "Please enter an integer.");
}

// The interval's arrows are wide enough to show their value and follow what is typed.
TEST_F(LogConfigDlgTest, TheIntervalSpinShowsItsValueAndStepsFromWhatWasTyped)
{
    CConfigLogDlg dialog;
    // The dialog is shown so that the widths come from the laid-out widgets.
    dialog.show();
    QSpinBox* spin = Control<QSpinBox>(dialog, 1024);
    QLineEdit* edit = Control<QLineEdit>(dialog, 1022);
    ASSERT_TRUE(spin && edit);
    EXPECT_GE(spin->width(), spin->sizeHint().width());
    EXPECT_GT(spin->width(), spin->height());

    edit->setText("12");
    // setText emits no textEdited, so the signal is emitted by hand to act as typing; the spin box
    // then steps from 12 to 13.
    emit edit->textEdited("12");
    spin->stepBy(1);
    EXPECT_EQ(edit->text().toStdString(), "13");
    dialog.reject();
}

// The Save As dialog proposes "*.ext" as its file name; accepting that pattern creates no file of
// that name but keeps the dialog open for a real one, which gets the extension.
TEST_F(LogConfigDlgTest, TheSaveAsDialogProposesTheLogsNameAndTakesNoPatternForAName)
{
    InstallLogFileDialog();
    QString proposed = "(no dialog)";
    bool stayedOpen = false;
    int step = 0;
    // BrowseFileName runs a modal dialog that blocks this thread, so a 5 ms timer drives it; step
    // counts the times the dialog was found.
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (name == nullptr)
            return;
        if (step++ == 0) {
            proposed = name->text();
            dialog->setDirectory(QString::fromStdString(dir));
            QMetaObject::invokeMethod(dialog, "accept"); // Save with the proposed name
            return;
        }
        // A second visit means the dialog stayed open after the pattern was accepted; on a third
        // visit the timer gives up and rejects.
        if (step == 2) {
            stayedOpen = true;
            name->setText("run");
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        look.stop(); // still open: give up rather than wait for ever
        dialog->reject();
    });
    look.start();
    CLogFile file("bin");
    std::string chosen = "old";
    EXPECT_TRUE(file.BrowseFileName(&chosen));
    // Resets the browse dialog so that later tests do not use the one installed here.
    CLogFile::SetBrowseDialog(nullptr);
    EXPECT_EQ(proposed.toStdString(), "*.bin");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(chosen, dir + "/run.bin");
}

TEST_F(LogConfigDlgTest, BinaryAndDebugDialogs)
{
    {
        CConfigBinLogDlg dialog;
        // Clicking 1050 and pressing OK sets AutoLog to 1, both in the global and in the profile.
        Control<QCheckBox>(dialog, 1050)->click();
        dialog.accept();
    }
    EXPECT_EQ(theBinLogAutoLog, 1);
    EXPECT_EQ(theProfile().GetInt("BinLogSettings", "AutoLog", -1), 1);

    theProfile().WriteString("LogSettings", "DebugLogMask", "1F");
    CConfigDebugLogDlg dialog;
    EXPECT_TRUE(Control<QCheckBox>(dialog, 1057)->isChecked());  // bit 4
    EXPECT_FALSE(Control<QCheckBox>(dialog, 1058)->isChecked()); // bit 5
    EXPECT_EQ(Control<QCheckBox>(dialog, 1083)->text(), "Log 30");
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        box->setChecked(true);
    // With every box checked, the stored mask has its low 30 bits set.
    dialog.accept();
    EXPECT_EQ(theProfile().GetString("LogSettings", "DebugLogMask", ""), "3FFFFFFF");
}

} // namespace
