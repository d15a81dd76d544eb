/*
 * Handles the JSON messages the embedded plugin catalog page sends and answers them.
 * onCatalogMessage dispatches on the "type" member: "ready" gets the inventory of loaded and
 * rejected plugins, "install" starts a plugin download and "uninstall" queues a removal.
 * "appUpdate" closes the catalog dialog. Install and uninstall results go back as "actionResult"
 * messages through postActionResult. A change that needs a restart sets the catalog's restart flag
 * and offers to restart. The request id of an install is copied to the heap and owned by the
 * download's completion callback.
 */
#include "pluginbrowser/CatalogProtocol.h"

#include "api/service/koContainer.h"
#include "api/service/SvcEnum.h"
#include "base/Guid.h"
#include "base/PathText.h"
#include "base/string/StringFunctions.h"
#include "cliphost/svc_QuiboComponent.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/ProgramVersion.h"
#include "clipui/plugins/LoadedPluginFiles.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/pluginupdates/PluginDownload.h"
#include "pluginbrowser/EmbeddedBrowser.h"
#include "pluginbrowser/PluginBrowserDialog.h"
#include "update/DownloadUrlPolicy.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// These strings serve both as message types in onCatalogMessage and as the action named in
// replies.
constexpr char kInstallAction[] = "install";
constexpr char kUninstallAction[] = "uninstall";
// The size of the buffer that receives the canonical installer URL.
constexpr size_t kDownloadUrlSize = 2048;
// The request's id travels with the download as its completion context.
constexpr size_t kIdCopySize = 128;

// Lets JsonPtr free a whole cJSON tree with cJSON_Delete when it goes out of scope.
struct JsonDeleter
{
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// A string member; a missing or non-string member reads as "".
const char* memberText(const cJSON* object, const char* name)
{
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(member) && member->valuestring != nullptr ? member->valuestring : "";
}

String printJson(const cJSON* json)
{
    // The printed buffer belongs to cJSON, so it is copied into a String and released with
    // cJSON_free. A print failure gives an empty String, which postToPage ignores.
    char* printed = cJSON_PrintUnformatted(json);
    if (printed == nullptr)
        return String();
    String text(printed);
    cJSON_free(printed);
    return text;
}

void postToPage(const String& json)
{
    EmbeddedBrowser* browser = pluginCatalogBrowser();
    // With no catalog browser or an empty message, nothing is posted.
    if (browser != nullptr && !json.isEmpty())
        browser->postJson(json.getValue());
}

const char* downloadStartError(int start)
{
    // Maps the start codes other than kPluginDownloadStarted to the error text shown on the page.
    // Unlisted codes get a generic message.
    switch (start) {
    case kPluginDownloadBusy:
        return "another plugin install is already in progress";
    case kPluginDownloadInvalid:
        return "invalid plugin manifest";
    case kPluginDownloadOlderSdk:
        return "this plugin build is too old for Quibo";
    case kPluginDownloadNeedsNewerHost:
        return "this plugin requires a newer version of Quibo";
    default:
        return "could not start the plugin download";
    }
}

// Asks whether to restart now; Yes closes the catalog asking for it. No
// keeps browsing: the catalog's later close asks for the restart anyway.
void askToRestart(const char* action)
{
    HWND dialog = pluginCatalogDialog();
    if (dialog == nullptr)
        return;
    const String question = StringPrintf("Restart Quibo now to finish %s?\r\n\r\nYes - restart now.\r\nNo - keep "
                                         "browsing (Quibo restarts when you close the plugin browser).",
                                         action);
    if (showMessageBox(dialog, question.getValue(), "Quibo", MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndDialog(dialog, kPluginCatalogRestart);
}

void onCatalogDownloadDone(void* context, int result)
{
    // Takes back ownership of the id copy that install released, so the copy is freed on every
    // path out of this callback.
    std::unique_ptr<char[]> id(static_cast<char*>(context));
    if (result == kPluginDownloadStaged) {
        // The restart flag is set only while the catalog dialog is still open. The page is told of
        // success either way, and postActionResult drops the reply if the browser is gone.
        if (pluginCatalogDialog() != nullptr)
            setPluginCatalogRestartNeeded();
        postActionResult(id.get(), kInstallAction, true, true, nullptr);
        askToRestart("installing the plugin");
        return;
    }
    postActionResult(id.get(), kInstallAction, false, false,
                     result == kPluginDownloadNotStaged ? "could not stage the plugin (is the plugins folder writable?)"
                                                        : "install failed");
}

void install(const cJSON* message)
{
    const char* id = memberText(message, "id");
    char url[kDownloadUrlSize];
    // An installer address that cannot be made canonical for the plugin-browser source ends the
    // install before any manifest field is read.
    if (!canonicalDownloadUrl(memberText(message, "installer"), static_cast<int>(DownloadSource::PluginBrowser), url,
                              sizeof(url))) {
        postActionResult(id, kInstallAction, false, false, "invalid plugin manifest");
        return;
    }
    PluginManifestView manifest;
    manifest.url = url;
    manifest.fileName = memberText(message, "koc");
    manifest.md5 = memberText(message, "hash");
    manifest.sig = memberText(message, "sig");
    manifest.version = memberText(message, "version");
    manifest.sha256 = memberText(message, "sha256");
    manifest.sig2 = memberText(message, "sig2");
    // strtol reads a missing or non-numeric sdkVersion as 0.
    manifest.sdkVersion = static_cast<int>(std::strtol(memberText(message, "sdkVersion"), nullptr, 10));
    manifest.minimumHostVersion = memberText(message, "minHost");
    std::unique_ptr<char[]> idCopy(new (std::nothrow) char[kIdCopySize]);
    if (!idCopy) {
        postActionResult(id, kInstallAction, false, false, "out of memory");
        return;
    }
    // Ids longer than 127 characters are cut short. The explicit terminator keeps the copy
    // terminated whatever strCopyN leaves.
    strCopyN(idCopy.get(), id, kIdCopySize - 1);
    idCopy[kIdCopySize - 1] = '\0';
    const int start = startPluginDownload(pluginCatalogDialog(), manifest, onCatalogDownloadDone, idCopy.get());
    // Once the download has started, the callback owns the copy, so it is released here. On any
    // other start code, the unique_ptr frees it.
    if (start == kPluginDownloadStarted) {
        idCopy.release();
        return;
    }
    postActionResult(id, kInstallAction, false, false, downloadStartError(start));
}

void uninstall(const cJSON* message)
{
    const char* id = memberText(message, "id");
    const char* koc = memberText(message, "koc");
    // The name must be a bare file name: empty names and names holding a slash or backslash are
    // refused before the user is asked.
    if (*koc == '\0' || std::strpbrk(koc, "\\/") != nullptr) {
        postActionResult(id, kUninstallAction, false, false, "bad koc name");
        return;
    }
    const String question = StringPrintf("Remove the plugin \"%s\"?\n\nThis permanently deletes it from Quibo; a "
                                         "restart finishes the removal.",
                                         koc);
    if (showMessageBox(pluginCatalogDialog(), question.getValue(), "Quibo", MB_YESNO | MB_ICONWARNING) != IDYES) {
        postActionResult(id, kUninstallAction, false, false, "cancelled");
        return;
    }
    // The plugin is looked up among the loaded files. Its library path is what gets queued for
    // removal.
    const koContainer* loaded = findLoadedPluginFile(koc);
    const String path = loaded != nullptr ? String(loaded->libraryPath()) : String();
    if (path.isEmpty()) {
        postActionResult(id, kUninstallAction, false, false, "plugin not found");
        return;
    }
    // A restart without a queued removal would remove nothing.
    if (!queuePluginRemoval(path.getValue())) {
        postActionResult(id, kUninstallAction, false, false, "could not queue the plugin removal");
        return;
    }
    // The restart flag and the success reply come only after the removal is queued.
    setPluginCatalogRestartNeeded();
    postActionResult(id, kUninstallAction, true, true, nullptr);
    askToRestart("removing the plugin");
}

cJSON* addPluginEntry(cJSON* plugins, svc_QuiboComponent* service, koComponent* component)
{
    // A component that does not answer the GUID call yields INVALID_GUID, and then no loaded
    // container and an empty "koc".
    const GUID guid = dispatchCall(component, koComponent::COMPONENT_GUID, INVALID_GUID);
    const koContainer* loaded = findLoadedPlugin(guid);
    const char* koc = loaded != nullptr ? getFilenamePart(loaded->libraryPath()) : "";
    char guidText[kGuidTextSize];
    const char* name = dispatchCall(component, koComponent::DISPLAY_NAME, static_cast<const char*>(nullptr));
    cJSON* entry = cJSON_CreateObject();
    // If the object cannot be created, the plugin is left out of the inventory without an error.
    if (entry == nullptr)
        return nullptr;
    cJSON_AddStringToObject(entry, "koc", koc);
    cJSON_AddStringToObject(entry, "guid", guidToText(guid, guidText));
    cJSON_AddStringToObject(entry, "name", name != nullptr ? name : "");
    cJSON_AddStringToObject(entry, "version", service->versionText());
    cJSON_AddBoolToObject(entry, "beta", service->isBeta() != 0);
    cJSON_AddItemToArray(plugins, entry);
    return entry;
}

}

String buildInventory()
{
    JsonPtr inventory(cJSON_CreateObject());
    if (!inventory)
        return String();
    // The "v" member is the message format version, 1 in every message built here.
    cJSON_AddNumberToObject(inventory.get(), "v", 1);
    cJSON_AddStringToObject(inventory.get(), "type", "inventory");
    cJSON_AddStringToObject(inventory.get(), "quibo", kProgramVersionText);
    cJSON_AddStringToObject(inventory.get(), "arch", "x64");
    cJSON* plugins = cJSON_AddArrayToObject(inventory.get(), "plugins");
    cJSON* disabled = cJSON_AddArrayToObject(inventory.get(), "disabled");
    // If either array is missing, the whole inventory comes out as an empty String, which
    // postToPage does not post.
    if (plugins == nullptr || disabled == nullptr)
        return String();
    SvcEnumT<svc_QuiboComponent> services(svc_QuiboComponent::kServiceType);
    while (svc_QuiboComponent* service = services.getNext(1)) {
        if (koComponent* component = service->component())
            addPluginEntry(plugins, service, component);
        // Each enumerated service is released, whether or not it had a component.
        services.release(service);
    }
    for (int i = 0; i < rejectedPluginCount(); ++i) {
        const RejectedPlugin* rejected = rejectedPluginAt(i);
        // Null rejected records are skipped, as are records whose object cannot be created.
        cJSON* entry = rejected != nullptr ? cJSON_CreateObject() : nullptr;
        if (entry == nullptr)
            continue;
        cJSON_AddStringToObject(entry, "koc", rejected->fileName.getValueSafe());
        cJSON_AddNumberToObject(entry, "sdkVersion", rejected->sdkVersion);
        cJSON_AddBoolToObject(entry, "needsHost", rejected->needsNewerHost != 0);
        cJSON_AddItemToArray(disabled, entry);
    }
    return printJson(inventory.get());
}

void postActionResult(const char* id, const char* action, bool ok, bool needsRestart, const char* error)
{
    // Without a browser the reply is not even built.
    if (pluginCatalogBrowser() == nullptr)
        return;
    JsonPtr result(cJSON_CreateObject());
    if (!result)
        return;
    cJSON_AddNumberToObject(result.get(), "v", 1);
    cJSON_AddStringToObject(result.get(), "type", "actionResult");
    cJSON_AddStringToObject(result.get(), "id", id != nullptr ? id : "");
    cJSON_AddStringToObject(result.get(), "action", action);
    cJSON_AddBoolToObject(result.get(), "ok", ok);
    cJSON_AddBoolToObject(result.get(), "needsRestart", needsRestart);
    // The "error" member is present only when an error text is given. Success replies pass
    // nullptr.
    if (error != nullptr)
        cJSON_AddStringToObject(result.get(), "error", error);
    postToPage(printJson(result.get()));
}

void onCatalogMessage(const char* json)
{
    if (json == nullptr)
        return;
    const JsonPtr message(cJSON_Parse(json));
    // Unparsable text, a non-object and a missing or non-string "type" are all ignored without a
    // reply, as are unknown types.
    if (!message || !cJSON_IsObject(message.get()))
        return;
    const cJSON* type = cJSON_GetObjectItemCaseSensitive(message.get(), "type");
    if (!cJSON_IsString(type) || type->valuestring == nullptr)
        return;
    const char* kind = type->valuestring;
    if (std::strcmp(kind, "ready") == 0) {
        postToPage(buildInventory());
    } else if (std::strcmp(kind, kInstallAction) == 0) {
        install(message.get());
    } else if (std::strcmp(kind, kUninstallAction) == 0) {
        uninstall(message.get());
    } else if (std::strcmp(kind, "appUpdate") == 0) {
        // Closing with kPluginCatalogAppUpdate hands the app update to whoever ran the dialog.
        // Without an open dialog the message does nothing.
        if (HWND dialog = pluginCatalogDialog())
            EndDialog(dialog, kPluginCatalogAppUpdate);
    }
}
