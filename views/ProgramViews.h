#pragma once
// Every view class the program has, registered with the view-kind table at start-up; the tests that
// open the whole program register the same set.
void RegisterProgramViews();
