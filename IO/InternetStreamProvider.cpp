/*
 * Opens the URL on the first request and answers that stream afterwards. The lock covers the
 * bookkeeping of stream_ and aborted_, not the transfer.
 */
#include "IO/InternetStreamProvider.h"

Stream* InternetStreamProvider::GetInputStream()
{
    std::unique_lock hold(lock_);
    if (stream_)
        return stream_.get();
    // Held here while it opens, so an abort reaches it.
    stream_ = std::make_unique<InetInputStream>();
    InetInputStream* opening = stream_.get();
    // Passes on an abort that came before there was a stream to receive it.
    if (aborted_)
        opening->Abort();
    // Released before Open blocks, or Abort would have to wait for the very call it is meant to
    // end.
    hold.unlock();
    try {
        opening->Open(GetUrl());
    } catch (...) {
        // Taken again because Abort may be using stream_; with it dropped, a later call opens a
        // new one.
        hold.lock();
        stream_.reset();
        throw;
    }
    return opening;
}

void InternetStreamProvider::Abort()
{
    std::lock_guard hold(lock_);
    aborted_ = true;
    if (stream_)
        stream_->Abort();
}
