#include "HelperProcess.h"

#include "base/ScopedWinHttp.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestBodies.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"
#include "installhelper/VcRuntimeDownload.h"

#include <gtest/gtest.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace {

// The loopback server's certificates trusted in the LocalMachine Root store
// while the test runs, as WinHTTP checks the server's certificate against
// it; taken out again afterwards, unless they were there. Wine's WinHTTP
// checks certificates too, but (measured with Wine 8) a root added to the
// prefix's stores, of the machine or the user, never makes its chain
// trusted, so the tests over TLS run on Windows only.
class TrustedLoopbackCertificates
{
public:
    TrustedLoopbackCertificates()
    {
        m_store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
        for (const char* name : {"localhost.crt", "otherhost.crt"})
            m_ready = add(name) && m_ready;
    }
    ~TrustedLoopbackCertificates()
    {
        for (PCCERT_CONTEXT added : m_added)
            CertDeleteCertificateFromStore(added);
        if (m_store != nullptr)
            CertCloseStore(m_store, 0);
    }
    TrustedLoopbackCertificates(const TrustedLoopbackCertificates&) = delete;
    TrustedLoopbackCertificates& operator=(const TrustedLoopbackCertificates&) = delete;
    bool ready() const { return m_ready; }

private:
    bool add(const char* name)
    {
        std::string pem;
        if (m_store == nullptr || !readTestFile(testProgramFolder() + "\\loopback\\" + name, &pem))
            return false;
        DWORD length = 0;
        if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                                  &length, nullptr, nullptr))
            return false;
        std::string der(length, '\0');
        if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                  reinterpret_cast<BYTE*>(der.data()), &length, nullptr, nullptr))
            return false;
        PCCERT_CONTEXT added = nullptr;
        if (CertAddEncodedCertificateToStore(m_store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                             length, CERT_STORE_ADD_NEW, &added)) {
            m_added.push_back(added);
            return true;
        }
        return GetLastError() == static_cast<DWORD>(CRYPT_E_EXISTS);
    }

    HCERTSTORE m_store = nullptr;
    std::vector<PCCERT_CONTEXT> m_added;
    bool m_ready = true;
};

// The requests the loopback server got whose request line holds token.
std::string serverLog(const LoopbackServer& server, const std::string& token)
{
    ScopedWinHttpHandle session(WinHttpOpen(L"helper tests", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, 0));
    ScopedWinHttpHandle connection(
        session ? WinHttpConnect(session.get(), L"127.0.0.1", static_cast<INTERNET_PORT>(server.plain), 0) : nullptr);
    const std::wstring path = toWide("/log?token=" + token);
    ScopedWinHttpHandle request(connection ? WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                           : nullptr);
    if (!request || !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return "(no log)";
    std::string body;
    char buffer[4096];
    DWORD read = 0;
    while (WinHttpReadData(request.get(), buffer, sizeof(buffer), &read) && read > 0)
        body.append(buffer, read);
    return body;
}

// The stand-in installer the loopback server sends.
std::string standInInstaller()
{
    return bodyPattern(4096);
}

// The download into a scratch folder standing for the helper's, from the
// loopback server over plain HTTP: the status, body and clean-up paths run
// on Wine too.
class VcRuntimeDownload : public testing::Test
{
protected:
    void SetUp() override { SKIP_WITHOUT_LOOPBACK_SERVER(server); }

    std::string target() const { return folder.file("vc_redist.exe"); }
    // options: the server's path options before the installer's path
    // ("/cut=1000").
    bool download(const char* version, const char* arch, const std::string& options = "") const
    {
        return downloadFrom("127.0.0.1", version, arch, options);
    }
    // The same from the loopback server's plain port under the host name.
    bool downloadFrom(const std::string& host, const char* version, const char* arch,
                      const std::string& options = "") const
    {
        const std::string site = "http://" + host + ":" + std::to_string(server.plain) + options;
        return downloadVcRuntimeTo(version, arch, folder.file("quibo-install-helper.exe").c_str(), site.c_str());
    }

    LoopbackServer server;
    ScratchFolder folder;
};

// One answer of the server: the version names it in the server's log.
struct AnswerCase
{
    const char* what;
    const char* version;
    const char* options;
};

TEST_F(VcRuntimeDownload, TheInstallerIsSavedBesideTheHelper)
{
    const AnswerCase cases[] = {
        {"the installer", "14.40.33810", ""},
        {"a body that ends with the connection, without a length", "14.40.33811", "/length=none"},
        {"the installer the short link redirects to", "14.40.33812", "/moved=1"},
        {"the installer a redirect names by its path alone", "14.40.33813", "/moved=path"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(download(c.version, "x64", c.options)) << c.what;

        EXPECT_TRUE(fileBytes(target()) == standInInstaller()) << c.what;
        const std::string log = serverLog(server, c.version);
        EXPECT_NE(log.find(std::string("GET ") + c.options + "/vs/17/release/" + c.version +
                           "/VC_redist.x64.exe HTTP/1.1\r\n"),
                  std::string::npos)
            << c.what << ": " << log;
        EXPECT_NE(log.find("User-Agent: Quibo Setup\r\n"), std::string::npos) << c.what << ": " << log;
        DeleteFileW(toWide(target()).c_str());
    }
}

TEST_F(VcRuntimeDownload, AFailedDownloadLeavesNothingBehind)
{
    const AnswerCase cases[] = {
        {"404", "404.41.1", ""},
        {"500", "500.41.2", ""},
        {"a redirect without a location", "302.41.3", ""},
        {"an empty body", "14.41.4", "/size=0"},
        {"a body cut short of its length", "14.41.5", "/cut=1000"},
        {"a connection reset in the body", "14.41.6", "/cut=1000/end=reset"},
        {"a redirect loop", "14.41.7", "/loop?installer="},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(download(c.version, "x86", c.options)) << c.what;

        EXPECT_EQ(namesInFolder(folder.path()), std::vector<std::string>()) << c.what;
        EXPECT_NE(serverLog(server, c.version).find(std::string("/vs/17/release/") + c.version + "/VC_redist.x86.exe "),
                  std::string::npos)
            << c.what;
        DeleteFileW(toWide(target()).c_str());
    }
}

// Plain HTTP goes to the loopback host only, by its name, on every hop: the
// loopback server under any other name is another host, asked nothing, be it
// named by the URL or by a redirect.
TEST_F(VcRuntimeDownload, PlainHttpReachesOnlyTheLoopbackHost)
{
    const struct
    {
        const char* host;
        bool redirected; // from 127.0.0.1 to the host
        const char* version;
        bool fetched;
    } cases[] = {
        {"127.0.0.1", false, "14.42.1", true},
        {"LocalHost", false, "14.42.2", true},
        {"127.1", false, "14.42.3", false},
        {"2130706433", false, "14.42.4", false},
        {"0x7f000001", false, "14.42.5", false},
        {"LocalHost", true, "14.43.1", true},
        {"127.1", true, "14.43.2", false},
        {"2130706433", true, "14.43.3", false},
    };
    for (const auto& c : cases) {
        const bool done = c.redirected ? download(c.version, "x64", std::string("/moved=1/movedhost=") + c.host)
                                       : downloadFrom(c.host, c.version, "x64");
        EXPECT_EQ(done, c.fetched) << c.host << (c.redirected ? " redirected" : "");

        // The host's request, the installer's path without the options of
        // the redirect's start.
        const std::string log = serverLog(server, c.version);
        const bool asked = log.find(std::string("GET /vs/17/release/") + c.version + "/VC_redist.x64.exe ") !=
                           std::string::npos;
        EXPECT_EQ(asked, c.fetched) << c.host << (c.redirected ? " redirected" : "") << ": " << log;
        if (c.fetched) {
            EXPECT_TRUE(fileBytes(target()) == standInInstaller()) << c.host;
        } else {
            EXPECT_EQ(namesInFolder(folder.path()), std::vector<std::string>()) << c.host;
            if (!c.redirected) {
                EXPECT_EQ(log, "") << c.host;
            }
        }
        DeleteFileW(toWide(target()).c_str());
    }
}

TEST_F(VcRuntimeDownload, AnInstallerAlreadyThereIsLeftAndNothingIsFetched)
{
    ASSERT_TRUE(writeTestFile(target(), "someone else's"));

    EXPECT_FALSE(download("14.40.3333", "x64"));

    EXPECT_EQ(fileBytes(target()), "someone else's");
    EXPECT_EQ(serverLog(server, "14.40.3333"), "");
}

// The program's own road, over TLS 1.2 from the loopback server's HTTPS
// port, with its certificates trusted as WinHTTP needs.
class VcRuntimeTlsDownload : public VcRuntimeDownload
{
protected:
    void SetUp() override
    {
        VcRuntimeDownload::SetUp();
        if (IsSkipped())
            return;
        SKIP_UNDER_WINE("Wine's WinHTTP trusts no root added to the prefix's stores");
        SKIP_UNLESS_ELEVATED();
        ASSERT_TRUE(trusted.ready());
    }

    bool downloadOverTls(const char* version, const char* arch, int port, const std::string& options = "") const
    {
        const std::string site = "https://localhost:" + std::to_string(port) + options;
        return downloadVcRuntimeTo(version, arch, folder.file("quibo-install-helper.exe").c_str(), site.c_str());
    }

    TrustedLoopbackCertificates trusted;
};

TEST_F(VcRuntimeTlsDownload, SavesTheInstallerOfTheVersionAndArchitectureBesideTheHelper)
{
    EXPECT_TRUE(downloadOverTls("14.40.33810", "x64", server.tls));

    EXPECT_TRUE(fileBytes(target()) == standInInstaller());
    const std::string log = serverLog(server, "14.40.33810");
    EXPECT_NE(log.find("GET /vs/17/release/14.40.33810/VC_redist.x64.exe HTTP/1.1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("User-Agent: Quibo Setup\r\n"), std::string::npos) << log;
}

TEST_F(VcRuntimeTlsDownload, AnAnswerOtherThan200CreatesNothing)
{
    EXPECT_FALSE(downloadOverTls("404.40.1", "x86", server.tls));

    EXPECT_FALSE(testFileExists(target()));
    EXPECT_NE(serverLog(server, "404.40.1").find("GET /vs/17/release/404.40.1/VC_redist.x86.exe "), std::string::npos);
}

// TLS is never given up on the way: WinHTTP follows no redirect from HTTPS to
// plain HTTP, not even to the loopback host.
TEST_F(VcRuntimeTlsDownload, ARedirectToPlainHttpIsNotFollowed)
{
    EXPECT_FALSE(downloadOverTls("14.40.4444", "x64", server.tls, "/moved=1/movedplain=1"));

    EXPECT_FALSE(testFileExists(target()));
    const std::string log = serverLog(server, "14.40.4444");
    EXPECT_NE(log.find("GET /moved=1/movedplain=1/vs/17/release/14.40.4444/VC_redist.x64.exe "), std::string::npos)
        << log;
    EXPECT_EQ(log.find("GET /vs/17/release/14.40.4444/"), std::string::npos) << log;
}

// Under Wine this would pass for the wrong reason (no root is trusted).
TEST_F(VcRuntimeTlsDownload, ACertificateForAnotherNameIsRefused)
{
    EXPECT_FALSE(downloadOverTls("14.40.2222", "x64", server.tlsOther));

    EXPECT_FALSE(testFileExists(target()));
    EXPECT_EQ(serverLog(server, "14.40.2222"), "");
}

} // namespace
