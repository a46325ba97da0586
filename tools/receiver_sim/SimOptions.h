#pragma once
// The simulator's command line.
#include "tools/receiver_sim/SimReceiver.h"

#include <string>

namespace receiver_sim {

struct SSimOptions {
    SSimConfig config;
    std::string link;       // --link: a symlink to the terminal
    std::string profile;    // --profile with --com: the profile file that learns the port
    int com = 0;
    std::string record;     // --record with --seconds: write to a file instead of a terminal
    double seconds = 0;
    double hangupS = 0;     // --hangup: close the terminal after this many seconds (0 = never)
    bool allOn = false;     // --all: every output on at 1 Hz from the start
    bool help = false;
    bool storeLocation = false; // --store-location with --profile: the antenna as the user location
};

// FALSE with a reason in `error` for an unknown option, a missing or bad value, or options that do
// not go together.
bool ParseSimOptions(int argc, const char* const* argv, SSimOptions& out, std::string& error);
const char* SimUsage();

} // namespace receiver_sim
