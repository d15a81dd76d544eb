/*
 * Prints the budgeted matcher searches first, then the worker figures.
 */
#include "search/SearchBench.h"

int main()
{
    printBudgetedSearches();
    printWorkerFigures();
    return 0;
}
