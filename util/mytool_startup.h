// How the utility library comes up and goes down, and the hooks for the maker's own machine.
#pragma once
// DeveloperMarkerExe and DeveloperMarkerIni, the marker files of developer-only behaviour.
#include "platform/devmarkers.h"
#include <string>

// The start-up runs once (at unit initialisation and again from every form's creation, which
// then does nothing); the shut-down runs after all later units have finalised.
void UtilityStartup();
void UtilityShutdown();
bool UtilityStarted();

// True only on the maker's development machine: both marker files exist (and, where the file
// system can tell, both belong to the current user or the administrators).
bool DeveloperFlag();

// True when the calling thread is the application's main (GUI) thread.
bool IsMainThread();

// The value between the first double quote after key + "=" in the lower-cased command line and
// the next double quote; empty when either quote is missing.
std::string GetQuotedParam(const std::string& commandLine, const std::string& key);

// testbuild="value" on the command line: write the value beside the program and end at once.
void HandleTestBuildParam();

bool IsDeveloperIdeRunning();
void OfferEmbedDebugInfo(bool force);
