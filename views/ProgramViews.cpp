/*
 * Registers every view kind the program offers with the view-kind table by calling each group's
 * registration function in turn, one call per view module.
 */
#include "views/ProgramViews.h"

#include "shell/MsgTraceView.h"
#include "views/ChannelViews.h"
#include "views/DebugViews.h"
#include "views/IonoView.h"
#include "views/NEUErrorView.h"
#include "views/SolutionViews.h"
#include "views/TextViews.h"
#include "views/ViewMonitor.h"
#include "views/ViewScatterPlot.h"

void RegisterProgramViews()
{
    RegisterMsgTraceView();
    RegisterChannelViews();
    RegisterScatterView();
    RegisterSolutionViews();
    RegisterNEUViews();
    RegisterIonoViews();
    RegisterMonitorView();
    RegisterDebugViews();
    RegisterTextViews();
}
