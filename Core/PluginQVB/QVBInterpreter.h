#pragma once
// The interpreter of behavior chunk files: reads the behavior XML (plain or
// zlib-compressed) into a behavior through its adapter, and writes a
// behavior back in the compressed form.
#include "Core/QVChunk/QVInterpreter.h"

#include <memory>
#include <string>
#include <vector>

class BVSDecoder;
class BVSEncoder;
class CBehaviorAdapter;
struct BehaviorDescription;

class QVBInterpreter final : public QVInterpreter {
public:
    QVBInterpreter();
    ~QVBInterpreter() override;

    // Kind 1 hands over the service provider and makes new codecs.
    HRESULT Initialize(int32_t kind, void* value) override;
    HRESULT Uninitialize() override;
    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;

private:
    void ReadInto(InputStream& input, CBehaviorAdapter& adapter);
    void WriteFrom(OutputStream& output, CBehaviorAdapter& adapter);
    static BehaviorDescription Describe(CBehaviorAdapter& adapter);
    void WriteScriptChunk(OutputStream& output, const std::vector<uint8_t>& compressed, uint32_t textLength);

    std::unique_ptr<BVSEncoder> encoder_;
    std::unique_ptr<BVSDecoder> decoder_;
};
