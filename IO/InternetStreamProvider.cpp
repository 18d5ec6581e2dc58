#include "IO/InternetStreamProvider.h"

Stream* InternetStreamProvider::GetInputStream()
{
    if (!stream_) {
        auto stream = std::make_unique<InetInputStream>();
        stream->Open(GetUrl());
        stream_ = std::move(stream);
    }
    return stream_.get();
}
