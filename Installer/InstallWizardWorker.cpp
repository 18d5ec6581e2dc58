// The wizard's worker thread, which runs the install engine, and the
// wizard's help.
#include "Installer/InstallErrors.h"
#include "Installer/InstallPage.h"
#include "Installer/InstallWizardSheet.h"
#include "Installer/InstallerStrings.h"
#include "Client/Support/FileVersionText.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/WideString.h"
#include "Platform/Process/UrlOpener.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

namespace {

constexpr const char16_t* kInstallWizardWorkerSource = u"_Win32\\Installer\\InstallWizardSheet";

// Raises the code with its installer text, the argument put in.
[[noreturn]] void RaiseStepFailure(int32_t line, HRESULT code, HRESULT innerCode, const NarrowString& argument)
{
    const NarrowString text = FillPlaceholders(InstallerText(static_cast<uint32_t>(code) & 0xFFFFu),
                                               {argument.GetText()});
    RaiseQVException(kInstallWizardWorkerSource, line, code, innerCode, WideString(text.GetText()));
}

std::string OwnFileVersionText()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    NarrowString version;
    if (length > 0)
        GetFileVersionText(path, version);
    return version.GetText();
}

} // namespace

void CInstallWizardSheet::StartWorker()
{
    std::lock_guard<std::mutex> hold(workerLock_);
    worker_ = std::thread([this] { WorkerThread(); });
}

void CInstallWizardSheet::AskWorkerToStop()
{
    std::lock_guard<std::mutex> hold(decisionLock_);
    aborting_.store(true);
    decisionMade_.notify_all();
}

void CInstallWizardSheet::StopWorker()
{
    // The worker stops before its next step, at its next download block or
    // at its locked-file wait; whatever it sends the closed window returns
    // at once. A step already running (extraction and placement at most)
    // ends first, so the wait is that step's.
    AskWorkerToStop();
    channel_.Close();
    std::lock_guard<std::mutex> hold(workerLock_);
    if (worker_.joinable())
        worker_.join();
}

void CInstallWizardSheet::Decide(bool go)
{
    std::lock_guard<std::mutex> hold(decisionLock_);
    if (!decision_)
        decision_ = go;
    decisionMade_.notify_all();
}

bool CInstallWizardSheet::AwaitDecision()
{
    std::unique_lock<std::mutex> hold(decisionLock_);
    // A closing wizard decides too, also before the check could run.
    decisionMade_.wait(hold, [this] { return decision_.has_value() || aborting_.load(); });
    return decision_.value_or(false) && !aborting_.load();
}

void CInstallWizardSheet::WorkerThread()
{
    CInstallPage& page = *installPage_;
    // The engine reports to the sink until its Finish.
    CInstallPageProgress progress(page);
    HRESULT result = S_OK;
    NarrowString failureText;
    try {
        result = Work(page, progress);
    } catch (const CQVExceptionClass& error) {
        result = error.GetCode();
        failureText = NarrowString(error.GetMessage());
    } catch (...) {
        result = E_FAIL;
        failureText = engine_.GetErrorText();
    }
    // A step that failed without raising is reported like one that raised,
    // with the engine's text, so the page says why and Help finds the code.
    if (FAILED(result)) {
        if (failureText.IsEmpty())
            failureText = engine_.GetErrorText();
        SetErrorCode(result);
        page.Failed(result);
    }
    workSucceeded_.store(SUCCEEDED(result));
    engine_.Finish();
    page.FinalResult(result, engine_.GetVersionFile().GetInstallVersion().ToString(), failureText);
}

HRESULT CInstallWizardSheet::Work(CInstallPage& page, IInstallProgress& progress)
{
    page.WorkStarts();
    const HRESULT prepared = engine_.Prepare(&progress);
    if (prepared < 0)
        RaiseStepFailure(__LINE__, kErrorPrepare, prepared, engine_.GetErrorText());
    if (aborting_.load())
        return E_ABORT;
    if (prepared == 0) {
        const HRESULT registered = engine_.RegisterServers();
        if (FAILED(registered))
            RaiseStepFailure(__LINE__, kErrorRegister, registered, engine_.GetErrorText());
        return registered;
    }
    const HRESULT downloaded = engine_.Download();
    if (FAILED(downloaded))
        RaiseStepFailure(__LINE__, kErrorDownload, downloaded, engine_.GetErrorText());
    if (aborting_.load())
        return E_ABORT;
    page.CheckLockedFiles();
    const bool go = AwaitDecision();
    if (aborting_.load())
        return E_ABORT;
    if (!go)
        RaiseStepFailure(__LINE__, kErrorFilesInUse, 1, {});
    return engine_.Install();
}

std::string CInstallWizardSheet::HelpUrl() const
{
    const HRESULT code = GetErrorCode();
    if (code == S_OK)
        return InstallerText(kStringHomePageUrl).GetText();
    NarrowString url = FillPlaceholders(InstallerText(kStringErrorHelpUrl), {OwnFileVersionText().c_str()});
    const int32_t at = url.Find("%08X");
    if (at >= 0) {
        char hex[9] = {};
        std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(code));
        url = url.Left(at) + hex + url.Mid(at + 4);
    }
    return url.GetText();
}

void CInstallWizardSheet::ShowHelp()
{
    OpenWebUrl(HelpUrl());
}
