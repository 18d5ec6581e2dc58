// The media command object over a recording backend: commands run in order
// on the worker thread and tell their listeners afterwards.
#include "Core/Component/MediaImpl.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What happened, in order, from whichever thread.
class Journal {
public:
    // Called from the worker as well as from the test's thread, so the list changes only under the
    // lock. The string is built before the lock is taken and then moved in.
    void Add(std::string entry)
    {
        std::lock_guard guard(lock_);
        entries_.push_back(std::move(entry));
    }
    // Gives back a copy made under the lock, so a test can compare it while the worker may still
    // be adding entries.
    std::vector<std::string> Entries() const
    {
        std::lock_guard guard(lock_);
        return entries_;
    }

private:
    // Mutable, so that the const Entries can lock it too.
    mutable std::mutex lock_;
    std::vector<std::string> entries_;
};

// Supplies the calls CMediaImpl makes on its template argument and writes most of them to the
// journal. The public fields let a test make Initialize fail, hold a load, or choose what the
// backend reports about having been running.
class RecordingBackend {
public:
    explicit RecordingBackend(Journal& journal) : journal_(journal) {}
    void Play() { journal_.Add("play"); }
    void Pause() { journal_.Add("pause"); }
    void Stop() { journal_.Add("stop"); }
    void PauseOnce() { journal_.Add("pause once"); }
    void ClearPausedOnce() { journal_.Add("clear"); }
    bool WasRunningWhenPausedOnce() const { return wasRunning; }
    void Initialize()
    {
        // Throws before the entry is written, so a failed start leaves no trace in the journal.
        if (failInitialize)
            throw std::runtime_error("no device");
        journal_.Add("initialize");
    }
    void Uninitialize() { journal_.Add("uninitialize"); }
    void Seek(float) { journal_.Add("seek"); }
    void SetStartOffset(float) { journal_.Add("offset"); }
    void ShowFrame(float) { journal_.Add("frame"); }
    void Load(const WideString&)
    {
        // Written before the wait, so a test that sees this entry knows the worker has taken up
        // the load.
        journal_.Add("load");
        if (gate) {
            std::unique_lock guard(gateLock);
            // The condition is checked under the lock, so a gate opened before the wait begins is
            // not missed, and a stray wakeup does not let the load through.
            gateOpened.wait(guard, [this] { return gateOpen; });
        }
    }
    void ShowPropertyPages() {}
    // Told under the lock: the backend may go as soon as the loader wakes.
    void OpenGate()
    {
        std::lock_guard guard(gateLock);
        gateOpen = true;
        gateOpened.notify_all();
    }
    // True means the end is reached: 500 gives false and 1000 gives true.
    bool Update(int32_t time) { return time >= 1000; }
    // An interrupt abandons the load waiting at the gate.
    void Interrupt()
    {
        // The entry is written before the gate opens, so it stands ahead of whatever the released
        // load leads to.
        journal_.Add("interrupt");
        OpenGate();
    }
    void EndInterrupt() { journal_.Add("end interrupt"); }

    bool wasRunning = true;
    bool failInitialize = false;
    bool gate = false;
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool gateOpen = false;

private:
    Journal& journal_;
};

using Media = CMediaImpl<RecordingBackend>;

// A listener that writes its event to the journal, and can take itself off.
struct Listener {
    Journal* journal = nullptr;
    Media* media = nullptr;
    std::string name;
    bool removeSelf = false;
    void Heard(void*)
    {
        journal->Add("heard " + name);
        // The delegate built here is a new object, so removal has to match by target and method
        // and not by address. It applies to the Load event only.
        if (removeSelf)
            media->RemoveListener(WideString(u"Load"), MemberDelegateOf<Listener, void>(this, &Listener::Heard, nullptr));
    }
};

void Listen(Media& media, const char16_t* event, Listener& listener)
{
    // The delegate made with new is handed to the media object, and the test keeps no pointer to
    // it.
    media.AddListener(WideString(event), new MemberDelegateOf<Listener, void>(&listener, &Listener::Heard, nullptr));
}

TEST(ThreadedMediaImpl, CommandsRunInOrderAndTheirEventsFollowThem)
{
    Journal journal;
    Media media(journal);
    Listener init{&journal, &media, "Initialize"}, load{&journal, &media, "Load"}, play{&journal, &media, "Play"};
    Listen(media, u"Initialize", init);
    Listen(media, u"Load", load);
    Listen(media, u"Play", play);
    media.Initialize();
    media.Load(WideString(u"clip"));
    media.Play();
    // The commands above only join a queue; without this wait the journal could be read while some
    // of them are still to run.
    media.WaitUntilIdle();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"initialize", "heard Initialize", "load", "heard Load", "play",
                                                           "heard Play"}));
}

TEST(ThreadedMediaImpl, AFailedCommandIsDroppedSilentlyAndTheNextRuns)
{
    Journal journal;
    Media media(journal);
    media.GetBackend().failInitialize = true;
    Listener init{&journal, &media, "Initialize"};
    Listen(media, u"Initialize", init);
    media.Initialize();
    media.Stop();
    media.WaitUntilIdle();
    // Neither the command nor its event shows up, and the stop that follows proves that the
    // exception did not end the worker.
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"stop"}));
}

TEST(ThreadedMediaImpl, AListenerThatRemovesItselfHearsThisDeliveryAndNotTheNext)
{
    Journal journal;
    Media media(journal);
    // The listener that leaves is registered first, so the list changes while the other one is
    // still waiting for the same event. That one must not be skipped.
    Listener leaving{&journal, &media, "leaving", true}, staying{&journal, &media, "staying"};
    Listen(media, u"Load", leaving);
    Listen(media, u"Load", staying);
    media.Load(WideString(u"a"));
    media.Load(WideString(u"b"));
    media.WaitUntilIdle();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"load", "heard leaving", "heard staying", "load",
                                                           "heard staying"}));
}

TEST(ThreadedMediaImpl, WaitUntilIdleWaitsForTheRunningCommandAndDestructionDropsTheQueue)
{
    Journal journal;
    // Held by a unique_ptr, so the test can destroy it at a chosen moment while a load is running.
    auto media = std::make_unique<Media>(journal);
    RecordingBackend& backend = media->GetBackend();
    Listener load{&journal, media.get(), "Load"};
    Listen(*media, u"Load", load);
    backend.gate = true;
    media->Load(WideString(u"slow"));
    ASSERT_TRUE(WaitUntil([&] { return journal.Entries().size() == 1; }));
    // A timeout of zero turns the wait into a simple question: is it idle now?
    EXPECT_FALSE(media->WaitUntilIdleFor(std::chrono::milliseconds::zero())) << "busy while the load runs";
    std::vector<std::string> seenWhenIdle;
    // Takes the journal at the moment the wait returns. If the object counted as idle before the
    // listeners were told, "heard Load" would be missing from the copy.
    std::thread waiter([&] {
        media->WaitUntilIdle();
        seenWhenIdle = journal.Entries();
    });
    backend.OpenGate();
    waiter.join();
    EXPECT_EQ(seenWhenIdle, (std::vector<std::string>{"load", "heard Load"})) << "idle only once the load was told";

    {
        // The gate was left open by the first load and has to be shut again, or the second load
        // would run straight through.
        std::lock_guard guard(backend.gateLock);
        backend.gateOpen = false;
    }
    media->Load(WideString(u"slow again"));
    // The three entries are load, heard Load and the second load. From here the worker is held, so
    // play and stop stay in the queue.
    ASSERT_TRUE(WaitUntil([&] { return journal.Entries().size() == 3; }));
    media->Play();
    media->Stop();
    // The destruction stops the worker, which then counts as idle: only
    // then does the load it waits for go on, play and stop still queued.
    Media* const stopping = media.get();
    // The thread works with the raw pointer, because reset clears the unique_ptr before it runs
    // the destructor.
    std::thread opener([&] {
        stopping->WaitUntilIdle();
        backend.OpenGate();
    });
    media.reset();
    opener.join();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"load", "heard Load", "load", "heard Load"}))
        << "the running load ends as usual; play and stop never ran";
}

TEST(ThreadedMediaImpl, ResumeIfRunningPlaysOnlyWhatWasRunningAndUpdateTellsTheEnd)
{
    Journal journal;
    Media media(journal);
    Listener complete{&journal, &media, "NotifyComplete"};
    Listen(media, u"NotifyComplete", complete);
    media.PauseOnce();
    media.ResumeIfRunning();
    // The pause and the resume must be finished before the test changes wasRunning, which the
    // worker reads. The first resume gives clear and play, the second only clear.
    media.WaitUntilIdle();
    media.GetBackend().wasRunning = false;
    media.ResumeIfRunning();
    media.WaitUntilIdle();
    // There is no wait after the two updates, so the listener must have been told by the time the
    // call with 1000 returns. The call with 500 must tell no one.
    media.Update(500);
    media.Update(1000);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"pause once", "clear", "play", "clear",
                                                           "heard NotifyComplete"}));
}

} // namespace

TEST(ThreadedMediaImpl, AnInterruptedLoadTellsNoOneAndWhatIsQueuedAfterRunsAsUsual)
{
    Journal journal;
    Media media(journal);
    media.GetBackend().gate = true;
    Listener load{&journal, &media, "Load"};
    Listen(media, u"Load", load);
    media.Load(WideString(u"stalled"));
    // The load must already be running, because AbandonQueued below would otherwise drop it as
    // well.
    ASSERT_TRUE(WaitUntil([&] { return !journal.Entries().empty(); }));
    media.Play();
    // Play is dropped before the interrupt frees the worker; in the other order the worker could
    // take up play first.
    media.AbandonQueued();
    // The interrupt also leaves the gate open, so the next load passes without being held. Its
    // event is the only one heard, since the interrupted load reports nothing.
    media.Interrupt();
    media.Load(WideString(u"good"));
    media.WaitUntilIdle();
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"load", "interrupt", "end interrupt", "load", "heard Load"}));
}

