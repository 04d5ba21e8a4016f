#pragma once
// Expected files kept in the repository: a run's output is compared with
// them exactly, and rewritten on purpose with VEMAR_UPDATE_GOLDEN=1 (after a
// change of behaviour that is meant, the diff of the rewritten files is
// checked by eye before it is committed).

#include <string>

#include "tests/support/Scenario.h"

namespace vemar::test {

// True when VEMAR_UPDATE_GOLDEN asks for the expected files to be rewritten.
bool updatingGolden();

// Compares `got` byte for byte with the file `expected`. When rewriting, the
// file is written instead; a text that differs is left in the current folder
// as `actual`, to be compared by hand.
void expectSameAsFile(const std::string& got, const std::string& expected,
                      const std::string& actual);

// The last run of a replay: its transcript and state dump compared with
// tests/golden/quest/<test>.transcript.txt and <test>.state.txt, where <test>
// is the full name of the running test with '-' for '/' and '.'. A run that
// differs leaves <test>-Actual.transcript.txt or <test>-Actual.state.txt.
void expectGoldenRun(const Scenario& s);

}  // namespace vemar::test
