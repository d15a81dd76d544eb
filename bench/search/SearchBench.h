#pragma once

// The two parts of the search benchmark.

// The heaviest searches of the matcher, each against the budget a plug-in's
// search gets (TextMatchBench.cpp).
void printBudgetedSearches();

// The search worker against the matcher alone (SearchWorkerBench.cpp).
void printWorkerFigures();
