/*
 * Checks installed plug-ins, plug-ins the load filter refused, and (in welcome mode) pending
 * migrations for newer versions, with the network work done on a worker thread.
 * startPluginUpdateCheck builds a PluginCheckJob of records on the UI thread and starts
 * pluginCheckThread. That thread grades each record by fetching its lookup URL, appends one result
 * per usable update, then hands the job back through g_finishedPluginCheck with
 * MSG_PLUGIN_CHECK_DONE. onPluginUpdateCheckDone moves the results into g_results, then either
 * feeds the welcome dialog or posts a notice when the set of updates differs from the one last
 * acknowledged (g_notifiedKey). g_welcome is the welcome-flow side, and setPluginCheckWelcome can
 * replace it.
 */
#include "clipui/pluginupdates/PluginUpdateCheck.h"

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "api/service/SvcEnum.h"
#include "api/service/koComponent.h"
#include "base/ConsoleLog.h"
#include "base/HandOverSlot.h"
#include "base/ParsedUrl.h"
#include "base/ScopedHandles.h"
#include "base/VersionCompare.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/SettingsSession.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/plugins/LoadedPluginFiles.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/pluginupdates/PluginUpdateSequence.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/UpdateSettings.h"
#include "net/SmallUrlFetch.h"
#include "update/AsciiText.h"
#include "update/DownloadUrlPolicy.h"
#include "update/ProductSite.h"
#include "update/ReplyFields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

namespace {

// The codes of the component service every plug-in publishes (type
// 'qb03'); the plug-in host declares the service itself, above this layer.
constexpr FourCC kComponentServiceType = makeFourCC("qb03");
// Codes dispatched to each component service: its object, its version text, whether it takes
// update checks (nonzero) and its query URL (asked with a betas flag).
enum ComponentServiceCode : int
{
    kComponentObject = 10,
    kComponentVersion = 40,
    kComponentTakesUpdateChecks = 60,
    kComponentUpdateQuery = 70,
};

constexpr char kPluginArchitecture[] = "64";
constexpr char kPluginSuffix[] = ".koc";
// The size of the buffer a lookup reply is fetched into. It is also the only bound on the path and
// SDK fields, which are not stored as they stand.
constexpr size_t kLookupReplyBytes = 2048;
constexpr size_t kNameBytes = sizeof(PluginUpdateResult::displayName);
constexpr size_t kDownloadUrlBytes = sizeof(PluginUpdateResult::url);
constexpr int kMinimumLookupFields = 4;
// A notice names at most this many plug-ins, then adds ", ...".
constexpr int kNoticeNames = 6;
constexpr DWORD kPluginCheckThreadWaitMs = 5000;
constexpr char kLogSource[] = "quibo";

// A record stays ungraded when its fetch fails (except a migration that is gone), its reply cannot
// be read, its SDK is too old, or its payload URL cannot be built. Welcome rows show these
// statuses.
enum RecordStatus : int
{
    kStatusUngraded = 0,
    kStatusUpToDate = 1,
    kStatusUpdate = 2,
    kStatusNeedsNewerHost = 3,
    kStatusBadReply = 4,
    kStatusNotAvailable = 5,
};

// The fields of a lookup reply, by their place in it, and the room each
// has in a result: a field that does not fit leaves the plug-in ungraded,
// since a cut signature or name is a wrong one. The path and the SDK
// version are not kept as they stand.
constexpr size_t kLookupFieldBytes[kLookupFieldCount] = {
    sizeof(PluginUpdateResult::version),
    kLookupReplyBytes,
    sizeof(PluginUpdateResult::md5),
    sizeof(PluginUpdateResult::sig),
    sizeof(PluginUpdateResult::sha256),
    sizeof(PluginUpdateResult::sig2),
    sizeof(PluginUpdateResult::minimumHostVersion),
    kLookupReplyBytes,
    sizeof(PluginUpdateResult::fileName),
};

// One plug-in asked. name, fileName and migrationFile fit the results'
// buffers (the records that would not are not made).
struct PluginUpdateRecord
{
    std::string name;
    std::string installedVersion;
    std::string query;
    std::string fileName;
    bool disabled = false;
    // Migrations keep their file name in migrationFile rather than fileName, so their results have
    // an empty installedFileName. This non-empty field is also how dropMigrationResults finds
    // them.
    bool migration = false;
    std::string migrationFile;
    int status = kStatusUngraded;
};

// Prepared on the UI thread; the check thread then writes only the
// statuses, the results and the counters, and hands the job back.
struct PluginCheckJob
{
    ScopedHandle thread;
    HWND window = nullptr;
    int mode = kPluginCheckAutomatic;
    std::string site;
    // Filled only on the UI thread, before the thread starts. The thread writes only each record's
    // status.
    std::vector<PluginUpdateRecord> records;
    // Room for one per record is reserved before the thread starts.
    std::vector<PluginUpdateResult> results;
    int needsNewerCount = 0;
    int badReplyCount = 0;
    std::string firstBadReplyName;
    int failedCheckCount = 0;
    int migrationHitCount = 0;
};

// The check running, owned by the UI thread from its start to its end. It is
// not freed while its thread may still run: at exit it is left to the
// process.
PluginCheckJob* g_runningPluginCheck = nullptr;
// The check its thread finished, handed over with MSG_PLUGIN_CHECK_DONE.
HandOverSlot<PluginCheckJob> g_finishedPluginCheck;

// The results of the last finished check. The pointer pluginUpdateResults returns stays valid only
// until the next completion or clear.
std::vector<PluginUpdateResult> g_results;
int g_needsNewerCount = 0;
// The updateKey of the results the user last acknowledged.
std::string g_notifiedKey;

// Forwards each call to the global welcome-flow functions. It is the default g_welcome.
class WelcomeFlowSide : public PluginCheckWelcome
{
public:
    bool isDialogPending() override { return isWelcomeDialogPending(); }
    int migrationNameCount() override { return ::migrationNameCount(); }
    const char* migrationNameAt(int index) override { return ::migrationNameAt(index); }
    bool isMigrationStillNeeded(const char* fileName) override { return ::isMigrationStillNeeded(fileName); }
    void showDialog(std::vector<WelcomeRow> rows, int failedChecks, int resultCount, int migrationHits) override
    {
        showWelcomeDialog(std::move(rows), failedChecks, resultCount, migrationHits);
    }
};

WelcomeFlowSide g_welcomeFlow;
PluginCheckWelcome* g_welcome = &g_welcomeFlow;

// Seconds since the epoch, narrowed to int, which is the form the last-check setting stores.
int pluginCheckNow()
{
    return static_cast<int>(std::time(nullptr));
}

bool fitsBuffer(const std::string& text, size_t size)
{
    return text.size() < size;
}

// Every text is bounded to N-1 anyway. Welcome rows rely on this, since their names are cut to
// fit.
template <size_t N>
void copyResultText(char (&buffer)[N], const char* text)
{
    // Every text was checked against its buffer before.
    const size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

const char* componentDisplayName(Dispatchable* service)
{
    auto* component = dispatchCall(service, kComponentObject, static_cast<koComponent*>(nullptr));
    const char* name = dispatchCall(component, koComponent::DISPLAY_NAME, static_cast<const char*>(nullptr));
    return name != nullptr ? name : "";
}

GUID componentGuidOf(Dispatchable* service)
{
    auto* component = dispatchCall(service, kComponentObject, static_cast<koComponent*>(nullptr));
    return dispatchCall(component, koComponent::COMPONENT_GUID, INVALID_GUID);
}

const char* componentText(Dispatchable* service, int code)
{
    const char* text = dispatchCall(service, code, static_cast<const char*>(nullptr));
    return text != nullptr ? text : "";
}

// Calls visit with each component service until it answers true.
template <class Visit>
void forEachComponentService(Visit visit)
{
    // Each interface is released after its visit, including the one whose visit ends the walk.
    SvcEnum services(kComponentServiceType);
    while (void* iface = services.getNext(1)) {
        const bool done = visit(static_cast<Dispatchable*>(iface));
        services.release(iface);
        if (done)
            break;
    }
}

// Fails when the file name has no module name or the URL would not fit a result's url buffer.
bool lookupUrl(const char* fileName, bool betas, std::string& url)
{
    char buffer[sizeof(PluginUpdateResult::url)];
    if (!buildLatestUrl(fileName, kPluginArchitecture, betas, buffer, sizeof(buffer)))
        return false;
    url = buffer;
    return true;
}

// Skips services that decline update checks or give an empty query. The lambda returns false, so
// every service is visited.
void addInstalledPlugins(bool betas, std::vector<PluginUpdateRecord>& records)
{
    forEachComponentService([&](Dispatchable* service) {
        if (dispatchCall(service, kComponentTakesUpdateChecks, 0) == 0)
            return false;
        const char* query =
            dispatchCall(service, kComponentUpdateQuery, static_cast<const char*>(nullptr), betas ? 1 : 0);
        if (query == nullptr || *query == '\0')
            return false;
        PluginUpdateRecord record;
        record.query = query;
        record.installedVersion = componentText(service, kComponentVersion);
        record.name = componentDisplayName(service);
        record.fileName = fileNamePart(loadedPluginLibraryPath(componentGuidOf(service)).getValueSafe()).getValueSafe();
        std::string lookup;
        // A query naming a bare page on the product site is replaced by the lookup URL built from
        // the loaded file's name.
        if (isLegacyProductUpdateUrl(record.query.c_str()) && lookupUrl(record.fileName.c_str(), betas, lookup))
            record.query = lookup;
        // A record is dropped when its name or file name would not fit a result, rather than being
        // cut.
        if (fitsBuffer(record.name, kNameBytes) && fitsBuffer(record.fileName, kNameBytes))
            records.push_back(std::move(record));
        return false;
    });
}

// A plug-in known by its file name only (a disabled one or a migration):
// asked under its module name at its lookup URL.
void addLookupRecord(const char* fileName, bool betas, bool migration, std::vector<PluginUpdateRecord>& records)
{
    // The name is the lowercased file name without ".koc". For example, "Foo.KOC" gives "foo",
    // asked at the product site plus "/dist/latest64_foo" (with "_beta" added when betas are on).
    PluginUpdateRecord record;
    record.name = moduleNameFromFileName(fileName);
    if (record.name.empty() || !lookupUrl(fileName, betas, record.query) || !fitsBuffer(record.name, kNameBytes) ||
        !fitsBuffer(fileName, kNameBytes))
        return;
    if (migration)
        record.migrationFile = fileName;
    else
        record.fileName = fileName;
    record.disabled = !migration;
    record.migration = migration;
    records.push_back(std::move(record));
}

void addDisabledPlugins(bool betas, std::vector<PluginUpdateRecord>& records)
{
    for (int i = 0; i < rejectedPluginCount(); ++i) {
        const RejectedPlugin* rejected = rejectedPluginAt(i);
        // Refused plug-ins that need a newer host are not asked at all.
        if (rejected != nullptr && rejected->needsNewerHost == 0)
            addLookupRecord(rejected->fileName.getValueSafe(), betas, false, records);
    }
}

void addMigrations(bool betas, std::vector<PluginUpdateRecord>& records)
{
    for (int i = 0; i < g_welcome->migrationNameCount(); ++i) {
        const char* fileName = g_welcome->migrationNameAt(i);
        if (fileName != nullptr && g_welcome->isMigrationStillNeeded(fileName))
            addLookupRecord(fileName, betas, true, records);
    }
}

// The fields of a usable reply: at least four, a version and a path, and
// each field within its room; missing later fields are empty.
bool readLookupReply(char* reply, const char* (&fields)[kLookupFieldCount])
{
    // splitReplyFields splits reply in place, so the fields point into reply and are valid only
    // while it lives.
    char* split[kMaxReplyFields];
    const int count = splitReplyFields(reply, split);
    if (count < kMinimumLookupFields || split[kLookupVersion][0] == '\0' || split[kLookupPath][0] == '\0')
        return false;
    for (int i = 0; i < kLookupFieldCount; ++i) {
        // Fields the reply lacks read as empty. Each field, present or not, must be shorter than
        // its room in kLookupFieldBytes.
        fields[i] = i < count ? split[i] : "";
        if (std::strlen(fields[i]) >= kLookupFieldBytes[i])
            return false;
    }
    return true;
}

// fileName comes from the reply, as the on-disk name of the payload, while installedFileName is
// the name the plug-in was loaded from.
void appendResult(PluginCheckJob& job, const PluginUpdateRecord& record, const char* const* fields, int sdkVersion,
                  const char* url)
{
    PluginUpdateResult result = {};
    copyResultText(result.fileName, fields[kLookupFileName]);
    copyResultText(result.installedFileName, record.fileName.c_str());
    copyResultText(result.displayName, record.name.c_str());
    copyResultText(result.url, url);
    copyResultText(result.md5, fields[kLookupMd5]);
    copyResultText(result.sig, fields[kLookupSig]);
    copyResultText(result.sha256, fields[kLookupSha256]);
    copyResultText(result.sig2, fields[kLookupSig2]);
    copyResultText(result.version, fields[kLookupVersion]);
    result.sdkVersion = sdkVersion;
    copyResultText(result.minimumHostVersion, fields[kLookupMinimumHost]);
    copyResultText(result.migrationFile, record.migrationFile.c_str());
    job.results.push_back(result);
}

void gradeRecord(PluginCheckJob& job, PluginUpdateRecord& record)
{
    char reply[kLookupReplyBytes];
    int error = kSmallFetchOk;
    if (!fetchSmallUrl(record.query.c_str(), reply, sizeof(reply), &error)) {
        // A migration whose lookup is gone counts as a hit, marked not available. Any other fetch
        // failure is counted as a failed check.
        if (record.migration && error == kSmallFetchGone) {
            record.status = kStatusNotAvailable;
            ++job.migrationHitCount;
        } else {
            ++job.failedCheckCount;
        }
        return;
    }
    const char* fields[kLookupFieldCount];
    if (!readLookupReply(reply, fields)) {
        // An unreadable reply counts as a failed check only for a migration. Other records stay
        // ungraded and are not counted.
        if (record.migration)
            ++job.failedCheckCount;
        return;
    }
    // Only installed plug-ins are compared. If the installed version is equal or newer, the record
    // is up to date. Refused plug-ins and migrations always go on to the compatibility check.
    if (!record.disabled && !record.migration &&
        compareVersions(record.installedVersion.c_str(), fields[kLookupVersion]) >= 0) {
        record.status = kStatusUpToDate;
        return;
    }
    // A non-numeric SDK field parses as 0.
    const int sdkVersion = static_cast<int>(std::strtol(fields[kLookupSdk], nullptr, 10));
    switch (checkPluginCompatibility(kLowestPluginSdk, kHighestPluginSdk, sdkVersion, kHostVersionText,
                                     fields[kLookupMinimumHost])) {
    // An update built for a too-old SDK leaves the record ungraded, uncounted and without a
    // result.
    case PluginNeedsUpdate:
        return;
    case PluginNeedsNewerHost:
        record.status = kStatusNeedsNewerHost;
        ++job.needsNewerCount;
        break;
    default:
        if (isValidPluginFileName(fields[kLookupFileName], sizeof(PluginUpdateResult::fileName))) {
            char url[kDownloadUrlBytes];
            if (!pluginPayloadUrl(job.site.c_str(), fields[kLookupPath], static_cast<int>(DownloadSource::PluginUpdate),
                                  url, sizeof(url)))
                return;
            record.status = kStatusUpdate;
            appendResult(job, record, fields, sdkVersion, url);
        } else {
            record.status = kStatusBadReply;
            // Only the first bad name is kept, for the single log line.
            if (job.badReplyCount++ == 0)
                job.firstBadReplyName = record.name;
        }
        break;
    }
    // Reached for needs-newer-host, update and bad-reply grades only.
    if (record.migration)
        ++job.migrationHitCount;
}

DWORD WINAPI pluginCheckThread(void* parameter)
{
    auto* job = static_cast<PluginCheckJob*>(parameter);
    for (PluginUpdateRecord& record : job->records)
        gradeRecord(*job, record);
    // The window and mode are read before the handover, because after it the UI thread may free
    // the job.
    const HWND window = job->window;
    const WPARAM mode = static_cast<WPARAM>(job->mode);
    g_finishedPluginCheck.handOver(job, window, MSG_PLUGIN_CHECK_DONE, mode);
    return 0;
}

std::string updateKey()
{
    std::string key;
    // For example, "Foo" 1.2 and "Bar" 3 give "Foo=1.2;Bar=3;". The key changes when any name,
    // version or the order changes.
    for (const PluginUpdateResult& result : g_results)
        key += std::string(result.displayName) + "=" + result.version + ";";
    return key;
}

void postPluginUpdateNotice()
{
    // No notice while the welcome dialog is pending. For example, eight results give "8 plugin
    // updates available: " with six names, then ", ...".
    if (g_welcome->isDialogPending() || g_results.empty())
        return;
    const int count = static_cast<int>(g_results.size());
    std::string names;
    for (int i = 0; i < count && i < kNoticeNames; ++i)
        names += std::string(i > 0 ? ", " : "") + g_results[i].displayName;
    if (count > kNoticeNames)
        names += ", ...";
    String text = StringPrintf("%d plugin update%s available: %s", count, count == 1 ? "" : "s", names.c_str());
    if (g_needsNewerCount > 0)
        text.cat(
            StringPrintf("\r\n(%d update%s need a newer Quibo.)", g_needsNewerCount, g_needsNewerCount == 1 ? "" : "s")
                .getValue());
    postNotice(kNoticePluginUpdates, count == 1 ? "Plugin update available" : "Plugin updates available",
               text.getValue());
}

void dropMigrationResults()
{
    // After a welcome check, migration results never reach the notice or the result list.
    std::erase_if(g_results, [](const PluginUpdateResult& result) { return result.migrationFile[0] != '\0'; });
}

void reportWelcomeCheck(const PluginCheckJob& job, int resultCount)
{
    std::vector<WelcomeRow> rows;
    // One row per record, ungraded ones included.
    rows.reserve(job.records.size());
    for (const PluginUpdateRecord& record : job.records) {
        WelcomeRow row = {};
        copyResultText(row.name, record.name.c_str());
        row.status = record.status;
        row.migration = record.migration;
        rows.push_back(row);
    }
    g_welcome->showDialog(std::move(rows), job.failedCheckCount, resultCount, job.migrationHitCount);
}

bool isPluginCheckDue()
{
    return isAppUpdateCheckDue(pluginUpdateLastCheck(), pluginCheckNow());
}

}

int startPluginUpdateCheck(int mode)
{
    // Returns -1 when a check or the update sequence is running, there is no main window, a
    // non-welcome check meets a pending welcome dialog, or allocation or thread creation fails.
    // Returns 0 when nothing is to be asked, and 1 when the thread started.
    if (g_runningPluginCheck != nullptr || isPluginUpdateSequenceRunning() || g_hwnd == nullptr ||
        (mode != kPluginCheckWelcome && g_welcome->isDialogPending()))
        return -1;
    const bool betas = getAppUpdateBetas() != 0;
    std::unique_ptr<PluginCheckJob> job(new (std::nothrow) PluginCheckJob());
    if (job == nullptr)
        return -1;
    addInstalledPlugins(betas, job->records);
    addDisabledPlugins(betas, job->records);
    if (mode == kPluginCheckWelcome)
        addMigrations(betas, job->records);
    if (job->records.empty()) {
        // An empty check still counts as done, so the schedule does not retry at once.
        setPluginUpdateLastCheck(pluginCheckNow());
        return 0;
    }
    job->window = g_hwnd;
    job->mode = mode;
    job->site = productSiteAddress();
    job->results.reserve(job->records.size());
    job->thread.reset(CreateThread(nullptr, 0, pluginCheckThread, job.get(), 0, nullptr));
    // On failure the unique_ptr frees the job, and no check is marked as running.
    if (!job->thread.isValid())
        return -1;
    // The thread holds the raw pointer. It comes back only through g_finishedPluginCheck.
    g_runningPluginCheck = job.release();
    return 1;
}

bool isPluginUpdateCheckRunning()
{
    return g_runningPluginCheck != nullptr;
}

void schedulePluginUpdateCheck()
{
    if (isPluginUpdateCheckEnabled() && isPluginCheckDue())
        startPluginUpdateCheck(kPluginCheckAutomatic);
    // Arms the repeating timer whether or not a check started.
    if (g_hwnd != nullptr)
        SetTimer(g_hwnd, kPluginUpdateTimer, kUpdateCheckTimerMs, nullptr);
}

void onPluginUpdateTimer()
{
    if (isPluginUpdateCheckEnabled() && !isPluginUpdateCheckRunning() && !isPluginUpdateSequenceRunning() &&
        isPluginCheckDue())
        startPluginUpdateCheck(kPluginCheckAutomatic);
}

void onPluginUpdateCheckDone(WPARAM, LPARAM)
{
    // The message carries nothing trusted: the job is the one the check's
    // own thread handed over, and a message without one is ignored.
    const std::unique_ptr<PluginCheckJob> job(g_finishedPluginCheck.take());
    if (job == nullptr)
        return;
    // Clearing this lets the next check start.
    g_runningPluginCheck = nullptr;
    // The thread has only its return left.
    WaitForSingleObject(job->thread.get(), kPluginCheckThreadWaitMs);
    setPluginUpdateLastCheck(pluginCheckNow());
    const int resultCount = static_cast<int>(job->results.size());
    g_results = std::move(job->results);
    g_needsNewerCount = job->needsNewerCount;
    // A welcome check that answers after the welcome flow gave up waiting is
    // an ordinary one: its updates are announced.
    const bool forWelcome = job->mode == kPluginCheckWelcome && g_welcome->isDialogPending();
    if (job->mode == kPluginCheckWelcome) {
        if (forWelcome)
            reportWelcomeCheck(*job, resultCount);
        // In welcome mode migration results are dropped whether or not the dialog was still
        // pending.
        dropMigrationResults();
    }
    // A notice is posted only when this result set differs from the one last acknowledged.
    if (!forWelcome && !g_results.empty() && unnotifiedPluginUpdateCount() > 0)
        postPluginUpdateNotice();
    if (job->badReplyCount > 0) {
        const String more = job->badReplyCount > 1 ? StringPrintf(" (and %d more)", job->badReplyCount - 1) : String();
        consoleLog(StringPrintf("Plugin update for \"%s\"%s skipped: its manifest has a missing or invalid KOCNAME "
                                "(on-disk name) field",
                                job->firstBadReplyName.c_str(), more.getValueSafe())
                       .getValue(),
                   CONSOLE_WARNING, kLogSource);
    }
    // Persists the last-check time set above.
    savePluginUpdateSettings();
}

int pluginUpdateResultCount()
{
    return static_cast<int>(g_results.size());
}

const PluginUpdateResult* pluginUpdateResults()
{
    return g_results.empty() ? nullptr : g_results.data();
}

void clearPluginUpdateResults()
{
    g_results.clear();
    // Frees the storage, not just the elements.
    g_results.shrink_to_fit();
}

int unnotifiedPluginUpdateCount()
{
    if (g_results.empty())
        return 0;
    // Compares the keys without regard to case. A match means the user has seen this exact set.
    return asciiEqualNoCase(updateKey().c_str(), g_notifiedKey.c_str()) ? 0 : static_cast<int>(g_results.size());
}

void acknowledgePluginUpdates()
{
    if (!g_results.empty())
        g_notifiedKey = updateKey();
}

void reshowPluginUpdateNotice()
{
    if (unnotifiedPluginUpdateCount() > 0)
        postPluginUpdateNotice();
}

std::string moduleNameFromFileName(const char* fileName)
{
    std::string module = fileName != nullptr ? fileName : "";
    constexpr size_t kSuffixLength = sizeof(kPluginSuffix) - 1;
    // The whole name may be the suffix: then there is no module name.
    if (module.size() >= kSuffixLength &&
        asciiEqualNoCase(module.c_str() + module.size() - kSuffixLength, kPluginSuffix))
        module.resize(module.size() - kSuffixLength);
    for (char& c : module) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return module;
}

bool buildLatestUrl(const char* fileName, const char* architecture, bool beta, char* buffer, size_t size)
{
    // The buffer holds an empty string on every failure after this point.
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    const std::string module = moduleNameFromFileName(fileName);
    if (module.empty())
        return false;
    const std::string url = std::string(productSiteAddress()) + "/dist/latest" + (architecture ? architecture : "") +
                            "_" + module + (beta ? "_beta" : "");
    if (url.size() >= size)
        return false;
    std::memcpy(buffer, url.c_str(), url.size() + 1);
    return true;
}

bool isLegacyProductUpdateUrl(const char* url)
{
    const ParsedUrl parsed(url != nullptr ? url : "");
    // Accepts only http or https, with no user info, port, query or fragment.
    if (!parsed.isValid() || !parsed.hasScheme() || !parsed.hasAuthority() || parsed.hasUserInfo() ||
        parsed.hasPort() || parsed.hasQuery() || parsed.hasFragment())
        return false;
    if (!asciiEqualNoCase(parsed.scheme(), "http") && !asciiEqualNoCase(parsed.scheme(), "https"))
        return false;
    const ParsedUrl site(productSiteAddress());
    const char* host = parsed.host();
    if (asciiStartsWithNoCase(host, "www."))
        host += 4;
    if (!asciiEqualNoCase(parsed.host(), site.host()) && !asciiEqualNoCase(host, site.host()))
        return false;
    const char* path = parsed.path();
    // The path must be one non-empty segment. For example, "/foo" is accepted, while "/" and
    // "/dist/foo" are not.
    return path[0] == '/' && path[1] != '\0' && std::strchr(path + 1, '/') == nullptr;
}

bool installedPluginVersion(const char* fileName, std::string* version)
{
    // The file must belong to a loaded plug-in. The walk then stops at the service with the same
    // GUID.
    const GUID guid = loadedPluginComponentGuid(fileName);
    if (guid == INVALID_GUID)
        return false;
    bool found = false;
    forEachComponentService([&](Dispatchable* service) {
        if (!(componentGuidOf(service) == guid))
            return false;
        if (version != nullptr)
            *version = componentText(service, kComponentVersion);
        found = true;
        return true;
    });
    return found;
}

void resetPluginUpdateCheck()
{
    clearPluginUpdateResults();
    g_needsNewerCount = 0;
    g_notifiedKey.clear();
}

PluginCheckWelcome* setPluginCheckWelcome(PluginCheckWelcome* welcome)
{
    // A null welcome restores the default. The previous welcome is returned, or null when it was
    // the default.
    PluginCheckWelcome* previous = g_welcome == &g_welcomeFlow ? nullptr : g_welcome;
    g_welcome = welcome != nullptr ? welcome : &g_welcomeFlow;
    return previous;
}
