#include "Core/Player/LoadSource.h"

#include "Common/Code/QVExceptionClass.h"
#include "IO/IOError.h"

// The reader's inner stream: the provider's, opened when first read, and
// refused once the load is superseded.
class LoadSourceStream final : public Stream {
public:
    explicit LoadSourceStream(LoadSource& source) : source_(source) {}

    int32_t Read(void* buffer, int32_t count) override
    {
        if (source_.IsSuperseded())
            ThrowIOException(LoadSource::kSupersededCause);
        return source_.Opened().Read(buffer, count);
    }
    void Close() override
    {
        if (source_.opened_)
            source_.opened_->Close();
    }
    bool IsOpen() const override { return !source_.IsSuperseded() && (!source_.opened_ || source_.opened_->IsOpen()); }

private:
    LoadSource& source_;
};

LoadSource::LoadSource(std::unique_ptr<StreamProvider> provider, bool openOnFirstRead)
    : provider_(std::move(provider)),
      stream_(std::make_unique<LoadSourceStream>(*this)),
      input_(std::make_unique<InputStream>(stream_.get()))
{
    if (!openOnFirstRead)
        Opened();
}

LoadSource::~LoadSource() = default;

Stream& LoadSource::Opened()
{
    if (opened_)
        return *opened_;
    // A failure to open is the load's failure, told as a failed read is.
    try {
        opened_ = provider_->GetInputStream();
    } catch (const CQVExceptionClass& error) {
        ThrowIOException(error.GetMessage());
    }
    if (!opened_)
        ThrowIOException(u"the URL gives no stream");
    return *opened_;
}

void LoadSource::Abort()
{
    provider_->Abort();
}

void LoadSource::Supersede()
{
    superseded_ = true;
    provider_->Abort();
}
