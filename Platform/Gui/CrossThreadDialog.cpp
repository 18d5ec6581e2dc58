#include "Platform/Gui/CrossThreadDialog.h"

#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <set>

namespace {

// One request: the UI thread fills in the answer unless it was abandoned.
struct Request {
    std::function<int32_t(const DialogCloserSink&)> show;
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    int32_t answer = 0;
    // Closes the box while it is on screen (UI thread).
    std::function<void()> close;
};

// Closes the request's box when it is on screen; UI thread.
int CloseOnUiThread(void* data)
{
    const auto& request = *static_cast<std::shared_ptr<Request>*>(data);
    std::function<void()> close;
    {
        std::lock_guard hold(request->lock);
        close = request->close;
    }
    if (close)
        close();
    return G_SOURCE_REMOVE;
}

void FreeRequest(void* data)
{
    delete static_cast<std::shared_ptr<Request>*>(data);
}

} // namespace

// What the UI thread's callbacks and the waiting threads share; it outlives
// the dialog object while a posted request is still pending.
struct CrossThreadDialog::Shared {
    GMainContext* context = nullptr;
    std::thread::id uiThread;
    mutable std::mutex lock;
    bool cancelled = false;
    std::set<std::shared_ptr<Request>> waiting;
    std::set<GSource*> posted;

    ~Shared() { g_main_context_unref(context); }

    // A box on screen is closed by the UI thread: at once when this is it
    // (deep inside the box's own loop), else on its next turn.
    void CloseBox(const std::shared_ptr<Request>& request)
    {
        auto* data = new std::shared_ptr<Request>(request);
        if (std::this_thread::get_id() == uiThread) {
            CloseOnUiThread(data);
            FreeRequest(data);
            return;
        }
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(source, &CloseOnUiThread, data, &FreeRequest);
        g_source_attach(source, context);
        g_source_unref(source);
    }

    void AbandonAll()
    {
        std::set<std::shared_ptr<Request>> requests;
        std::set<GSource*> sources;
        {
            std::lock_guard hold(lock);
            cancelled = true;
            requests.swap(waiting);
            sources.swap(posted);
        }
        for (const std::shared_ptr<Request>& request : requests) {
            {
                std::lock_guard hold(request->lock);
                request->abandoned = true;
                request->answered.notify_all();
            }
            CloseBox(request);
        }
        for (GSource* source : sources) {
            g_source_destroy(source);
            g_source_unref(source);
        }
    }
};

namespace {

struct Posted {
    std::shared_ptr<CrossThreadDialog::Shared> shared;
    std::shared_ptr<Request> request;
    GSource* source = nullptr;
};

int RunOnUiThread(void* data)
{
    auto* posted = static_cast<Posted*>(data);
    {
        std::lock_guard hold(posted->shared->lock);
        if (posted->shared->posted.erase(posted->source) == 1)
            g_source_unref(posted->source);
    }
    const std::shared_ptr<Request> request = posted->request;
    {
        std::lock_guard hold(request->lock);
        if (request->abandoned)
            return G_SOURCE_REMOVE;
    }
    // The box may run a nested main loop in which the request is abandoned;
    // its answer is then nobody's.
    const int32_t answer = request->show([&request](std::function<void()> close) {
        std::lock_guard hold(request->lock);
        request->close = std::move(close);
    });
    std::lock_guard hold(request->lock);
    request->answer = answer;
    request->done = true;
    request->answered.notify_all();
    return G_SOURCE_REMOVE;
}

void FreePosted(void* data)
{
    delete static_cast<Posted*>(data);
}

} // namespace

CrossThreadDialog::CrossThreadDialog()
    : shared_(std::make_shared<Shared>()), uiThread_(std::this_thread::get_id())
{
    shared_->context = g_main_context_ref_thread_default();
    shared_->uiThread = uiThread_;
}

CrossThreadDialog::~CrossThreadDialog()
{
    shared_->AbandonAll();
}

int32_t CrossThreadDialog::Run(std::function<int32_t()> show, int32_t safeAnswer)
{
    return RunClosable([show = std::move(show)](const DialogCloserSink&) { return show(); }, safeAnswer);
}

int32_t CrossThreadDialog::RunClosable(std::function<int32_t(const DialogCloserSink& closer)> show,
                                       int32_t safeAnswer)
{
    if (IsCancelled())
        return safeAnswer;
    if (std::this_thread::get_id() == uiThread_)
        return show(DialogCloserSink());

    // The dialog object may go while this thread waits: only what is shared
    // is touched from here on.
    const std::shared_ptr<Shared> shared = shared_;
    auto request = std::make_shared<Request>();
    request->show = std::move(show);
    {
        std::lock_guard hold(shared->lock);
        if (shared->cancelled)
            return safeAnswer;
        shared->waiting.insert(request);
        auto* posted = new Posted{shared, request, g_idle_source_new()};
        g_source_set_priority(posted->source, G_PRIORITY_DEFAULT);
        g_source_set_callback(posted->source, &RunOnUiThread, posted, &FreePosted);
        // The set keeps the first reference; the context takes its own.
        shared->posted.insert(posted->source);
        g_source_attach(posted->source, shared->context);
    }

    std::unique_lock hold(request->lock);
    request->answered.wait(hold, [&] { return request->done || request->abandoned; });
    const bool answered = request->done && !request->abandoned;
    const int32_t answer = request->answer;
    hold.unlock();
    std::lock_guard sharedHold(shared->lock);
    shared->waiting.erase(request);
    return answered ? answer : safeAnswer;
}

int32_t CrossThreadDialog::MessageBox(GuiOwner owner, const std::string& text, const std::string& title,
                                      uint32_t style)
{
    return RunClosable([owner, text, title, style](const DialogCloserSink& closer) {
        return ShowMessageBox(owner, text, title, style, closer);
    },
                       SafeMessageBoxAnswer(style));
}

void CrossThreadDialog::Cancel()
{
    shared_->AbandonAll();
}

bool CrossThreadDialog::IsCancelled() const
{
    std::lock_guard hold(shared_->lock);
    return shared_->cancelled;
}
