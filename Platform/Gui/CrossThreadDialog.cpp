#include "Platform/Gui/CrossThreadDialog.h"

#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <set>

namespace {

using Show = std::function<DialogAnswer(const DialogCloserSink&)>;

// One request: the UI thread fills in the answer unless it was abandoned;
// work dropped unrun ends it too.
struct Request {
    explicit Request(Show show) : show(std::move(show)) {}

    Show show;
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    bool dropped = false;
    DialogAnswer answer;
    // Closes the box while it is on screen (UI thread).
    std::function<void()> close;

    bool Ended() const { return done || abandoned || dropped; }
};

// Ends the request's wait once the work that would answer it is gone, run
// or dropped by the UI thread's queue.
struct Handover {
    explicit Handover(std::shared_ptr<Request> request) : request(std::move(request)) {}
    ~Handover()
    {
        std::lock_guard hold(request->lock);
        request->dropped = true;
        request->answered.notify_all();
    }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    std::shared_ptr<Request> request;
};

// On the UI thread.
void Serve(const std::shared_ptr<Request>& request)
{
    {
        std::lock_guard hold(request->lock);
        if (request->abandoned)
            return;
    }
    // The box may run a nested main loop in which the request is abandoned;
    // its answer is then nobody's.
    DialogAnswer answer = request->show([&request](std::function<void()> close) {
        std::lock_guard hold(request->lock);
        request->close = std::move(close);
    });
    std::lock_guard hold(request->lock);
    request->answer = std::move(answer);
    request->done = true;
    request->answered.notify_all();
}

int RunWork(void* data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void FreeWork(void* data)
{
    delete static_cast<std::function<void()>*>(data);
}

// Hands work to a GLib main context as an idle source of its own.
CrossThreadDialog::UiPoster MainContextPoster(GMainContext* context)
{
    std::shared_ptr<GMainContext> held(g_main_context_ref(context), &g_main_context_unref);
    return [held](std::function<void()> work) {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(source, &RunWork, new std::function<void()>(std::move(work)), &FreeWork);
        g_source_attach(source, held.get());
        g_source_unref(source);
        return true;
    };
}

} // namespace

// What the waiting threads and the UI thread's work share; it outlives the
// dialog object while a request is still pending.
struct CrossThreadDialog::Shared {
    UiPoster post;
    std::thread::id uiThread;
    mutable std::mutex lock;
    bool cancelled = false;
    std::set<std::shared_ptr<Request>> waiting;

    // A box on screen is closed by the UI thread: at once when this is it
    // (deep inside the box's own loop), else on its next turn.
    void CloseBox(const std::shared_ptr<Request>& request)
    {
        const auto close = [request] {
            std::function<void()> closing;
            {
                std::lock_guard hold(request->lock);
                closing = request->close;
            }
            if (closing)
                closing();
        };
        if (std::this_thread::get_id() == uiThread)
            close();
        else
            post(close);
    }

    void AbandonAll()
    {
        std::set<std::shared_ptr<Request>> requests;
        {
            std::lock_guard hold(lock);
            cancelled = true;
            requests.swap(waiting);
        }
        for (const std::shared_ptr<Request>& request : requests) {
            {
                std::lock_guard hold(request->lock);
                request->abandoned = true;
                request->answered.notify_all();
            }
            CloseBox(request);
        }
    }
};

CrossThreadDialog::CrossThreadDialog() : CrossThreadDialog(UiPoster()) {}

CrossThreadDialog::CrossThreadDialog(UiPoster post)
    : shared_(std::make_shared<Shared>()), uiThread_(std::this_thread::get_id())
{
    if (!post) {
        GMainContext* context = g_main_context_ref_thread_default();
        post = MainContextPoster(context);
        g_main_context_unref(context);
    }
    shared_->post = std::move(post);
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
    return RunForAnswer(
               [show = std::move(show)](const DialogCloserSink& closer) { return DialogAnswer{show(closer), false, {}}; },
               DialogAnswer{safeAnswer, false, {}})
        .button;
}

DialogAnswer CrossThreadDialog::RunForAnswer(std::function<DialogAnswer(const DialogCloserSink& closer)> show,
                                             const DialogAnswer& safeAnswer)
{
    if (IsCancelled())
        return safeAnswer;
    if (std::this_thread::get_id() == uiThread_)
        return show(DialogCloserSink());

    // The dialog object may go while this thread waits: only what is shared
    // is touched from here on.
    const std::shared_ptr<Shared> shared = shared_;
    auto request = std::make_shared<Request>(std::move(show));
    {
        std::lock_guard hold(shared->lock);
        if (shared->cancelled)
            return safeAnswer;
        shared->waiting.insert(request);
    }
    // Handed over outside the lock: the UI thread's queue has its own.
    auto handover = std::make_shared<Handover>(request);
    shared->post([handover] { Serve(handover->request); });
    handover.reset();

    std::unique_lock hold(request->lock);
    request->answered.wait(hold, [&] { return request->Ended(); });
    const bool answered = request->done && !request->abandoned;
    DialogAnswer answer = answered ? request->answer : safeAnswer;
    hold.unlock();
    std::lock_guard sharedHold(shared->lock);
    shared->waiting.erase(request);
    return answer;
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

void CrossThreadDialog::Accept()
{
    std::lock_guard hold(shared_->lock);
    shared_->cancelled = false;
}

bool CrossThreadDialog::IsCancelled() const
{
    std::lock_guard hold(shared_->lock);
    return shared_->cancelled;
}
