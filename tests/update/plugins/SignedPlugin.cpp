// A plug-in library the test build signs with the test keys, so the
// verified install is shown on a real library that loads afterwards.

extern "C" __declspec(dllexport) int KOC_getVersion()
{
    return 8;
}
