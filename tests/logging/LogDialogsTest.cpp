/*
 * Tests the three logging dialogs against the stored profile and the running log globals. Building
 * a dialog loads its fields from the profile, and takes the running value where the profile has no
 * key. OnOK checks the input, writes every field to the profile and copies it into the running
 * globals. A dialog destroyed without OnOK leaves the globals as they were. GetDebugLogMask parses
 * the stored hexadecimal text once and keeps the result.
 */
#include "logging/LogDialogs.h"

#include "logging/LogSettings.h"
#include "tests/logging/LogsFixture.h"

namespace {

using LogDialogsTest = logtest::LogsTest;

TEST_F(LogDialogsTest, TheDataLogDialogShowsTheStoredSettingsAndCancelChangesNothing)
{
    // The profile has Interval and FullLog but no LogErrors key, so the dialog must take that one
    // from theLogErrors.
    theProfile().WriteInt("LogSettings", "Interval", 30);
    theProfile().WriteInt("LogSettings", "FullLog", 1);
    theLogErrors = TRUE;
    {
        CDiagConfigLog dialog;
        EXPECT_EQ(dialog.m_interval, 30);
        EXPECT_EQ(dialog.m_fullLog, 1);
        EXPECT_EQ(dialog.m_logErrors, 1) << "the running value where the profile has none";
        // The detail options follow m_fullLog as it is now: enabled at 1, disabled once it is set
        // to 0.
        EXPECT_TRUE(dialog.DetailOptionsEnabled());
        dialog.m_fullLog = 0;
        EXPECT_FALSE(dialog.DetailOptionsEnabled());
    } // cancelled
    // The running values are still 1 and 0 because the dialog was destroyed without OnOK, and the
    // stored FullLog is also untouched.
    EXPECT_EQ(theLogInterval, 1);
    EXPECT_EQ(theFullLog, 0);
    EXPECT_EQ(theProfile().GetInt("LogSettings", "FullLog", -1), 1);
}

TEST_F(LogDialogsTest, OkStoresAndAppliesAllNineSettings)
{
    CDiagConfigLog dialog;
    dialog.m_interval = 3600;
    dialog.m_fullLog = dialog.m_logErrors = dialog.m_autoLog = 1;
    dialog.m_detailGLONASS = dialog.m_detailGPSL1CA = dialog.m_detailGPSL1L2P = 1;
    dialog.m_detailGPSL2C = dialog.m_detailBeiDou = 1;
    std::string error;
    // 3600 is the top of the accepted range, so OnOK must take it.
    ASSERT_TRUE(dialog.OnOK(error));
    for (const char* key : {"LogErrors", "FullLog", "AutoLog", "DetailGPSL1CA", "DetailGPSL1L2P", "DetailGLONASS",
                            "DetailGPSL2C", "DetailBeiDou"})
        EXPECT_EQ(theProfile().GetInt("LogSettings", key, -1), 1) << key;
    EXPECT_EQ(theProfile().GetInt("LogSettings", "Interval", -1), 3600);
    EXPECT_EQ(theLogInterval, 3600);
    for (BOOL v : {theFullLog, theLogErrors, theLogAutoLog, theDetailGLONASS, theDetailGPSL1CA, theDetailGPSL1L2P,
                   theDetailGPSL2C, theDetailBeiDou})
        EXPECT_EQ(v, 1);
}

TEST_F(LogDialogsTest, AnIntervalOutOfRangeIsRefusedAndChangesNothing)
{
    // 5000 and 3601 lie above 0..3600 and -1 lies below it. The GetInt default of -1 shows that no
    // Interval key was ever written.
    for (int interval : {5000, -1, 3601}) {
        CDiagConfigLog dialog;
        dialog.m_interval = interval;
        dialog.m_fullLog = 1;
        std::string error;
        EXPECT_FALSE(dialog.OnOK(error)) << interval;
        EXPECT_EQ(error, "Please enter an integer between 0 and 3600.");
        EXPECT_EQ(theLogInterval, 1);
        EXPECT_EQ(theFullLog, 0);
        EXPECT_EQ(theProfile().GetInt("LogSettings", "Interval", -1), -1);
    }
}

TEST_F(LogDialogsTest, TheBinaryLogDialogKeepsItsOneSetting)
{
    // The constructor reads AutoLog 1, but only OnOK copies it into theBinLogAutoLog.
    theProfile().WriteInt("BinLogSettings", "AutoLog", 1);
    {
        CDiagConfigBinLog cancelled;
        EXPECT_EQ(cancelled.m_autoLog, 1);
    }
    EXPECT_EQ(theBinLogAutoLog, 0);
    CDiagConfigBinLog dialog;
    dialog.OnOK();
    EXPECT_EQ(theBinLogAutoLog, 1);
    dialog.m_autoLog = 0;
    dialog.OnOK();
    EXPECT_EQ(theBinLogAutoLog, 0);
    EXPECT_EQ(theProfile().GetInt("BinLogSettings", "AutoLog", -1), 0);
}

TEST_F(LogDialogsTest, TheDebugMaskIsReadOnceFromItsHexadecimalText)
{
    const struct {
        const char* stored;
        DWORD mask;
    } cases[] = {{"1F", 0x1F}, {"zz", 0xFFFFFFFF}, {"", 0xFFFFFFFF}, {"0x10", 0x10}, {"123456789", 0xFFFFFFFF}};
    for (const auto& c : cases) {
        // ResetLogSettings drops the kept mask, so each case parses its own text. The later "3" is
        // ignored because the first value is kept.
        ResetLogSettings();
        theProfile().WriteString("LogSettings", "DebugLogMask", c.stored);
        EXPECT_EQ(GetDebugLogMask(), c.mask) << c.stored;
        theProfile().WriteString("LogSettings", "DebugLogMask", "3");
        EXPECT_EQ(GetDebugLogMask(), c.mask) << "read on the first use only";
    }
}

TEST_F(LogDialogsTest, TheDebugDialogMapsThirtyBoxesToTheMask)
{
    // The text "5" sets bits 0 and 2, so boxes 0 and 2 start checked and box 1 does not.
    theProfile().WriteString("LogSettings", "DebugLogMask", "5");
    CDlgConfgLogDbg dialog;
    EXPECT_TRUE(dialog.m_checks[0]);
    EXPECT_FALSE(dialog.m_checks[1]);
    EXPECT_TRUE(dialog.m_checks[2]);
    for (BOOL& c : dialog.m_checks)
        c = TRUE;
    dialog.OnOK();
    // Thirty checked boxes give the low 30 bits, 0x3FFFFFFF, stored as upper-case hex.
    // GetDebugLogMask sees the new value at once, so OnOK also updates the kept mask.
    EXPECT_EQ(theProfile().GetString("LogSettings", "DebugLogMask", ""), "3FFFFFFF");
    EXPECT_EQ(GetDebugLogMask(), 0x3FFFFFFFu);

    // The IDs skip 1063: boxes 0-9 use 1053-1062, and boxes 10-29 use 1064-1083. The labels change
    // form after box 22.
    EXPECT_EQ(CDlgConfgLogDbg::ControlId(0), 1053);
    EXPECT_EQ(CDlgConfgLogDbg::ControlId(9), 1062);
    EXPECT_EQ(CDlgConfgLogDbg::ControlId(10), 1064);
    EXPECT_EQ(CDlgConfgLogDbg::ControlId(29), 1083);
    EXPECT_EQ(CDlgConfgLogDbg::CheckText(0), "Log Message 1");
    EXPECT_EQ(CDlgConfgLogDbg::CheckText(22), "Log Message 23");
    EXPECT_EQ(CDlgConfgLogDbg::CheckText(23), "Log 24");
    EXPECT_EQ(CDlgConfgLogDbg::CheckText(29), "Log 30");
}

} // namespace
