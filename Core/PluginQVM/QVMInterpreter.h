#pragma once
// The interpreter of model chunk files: a primitive is stored as its kind
// and parameters and rebuilt by its class when read; a mesh is stored as its
// subsets and one compressed mesh block, and read from that or from separate
// vertex, index and subset records. Each file is read with its own revision
// and flags.
#include "Core/PluginQVM/QVMDecoder.h"
#include "Core/PluginQVM/QVMEncoder.h"
#include "Core/QVChunk/QVInterpreter.h"

#include <memory>

class CModelAdapter;
struct MeshArrays;

class QVMInterpreter final : public QVInterpreter {
public:
    QVMInterpreter();

    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;

    // Of the file read last.
    int32_t GetRevision() const noexcept { return revision_; }
    int32_t GetIndexCountFlag() const noexcept { return indexCountFlag_; }

private:
    void ReadRevisionRecord(InputStream& input, uint32_t flags);
    void ReadPrimitive(uint32_t kind, InputStream& input, CModelAdapter& adapter);
    void ReadMesh(InputStream& input, CModelAdapter& adapter);
    void BuildPrimitive(uint32_t kind, int32_t first, int32_t second, CModelAdapter& adapter);
    std::unique_ptr<PrimitiveModelRecord> MakePrimitiveRecord(int32_t kind, int32_t size, const uint8_t* block);

    int32_t revision_ = 0;
    int32_t indexCountFlag_ = 0;
    QVMDecoder decoder_;
    QVMEncoder encoder_;
};
