/*
 * Reads a model chunk file into a CModelAdapter and writes a model back out as one. Read walks the
 * tagged records, checks signature, file type and revision as they come, and passes control to
 * ReadPrimitive or ReadMesh when the model kind appears. revision_ and indexCountFlag_ carry what
 * the header said into the mesh reader, so the flags and the revision must precede the records
 * they govern. A mesh is collected and checked in full before the adapter gets any of it. Write
 * chooses the primitive or the mesh form by the kind of the model's source.
 */
#include "Core/PluginQVM/QVMInterpreter.h"

#include "Common/Code/FailureCause.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Model.h"
#include "Core/Component/ModelAdapter.h"
#include "Core/Component/PrimitiveModels.h"
#include "Core/PluginQVM/QVMMeshBlock.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/InputStream.h"
#include "IO/OutputStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace {
constexpr const char16_t* kQVMInterpreterSource = u"Core\\PluginQVM\\QVMInterpreter";
constexpr HRESULT kQvmNullArgument = MakeHResult(0x800448A8u);
constexpr HRESULT kRecordNotAllocated = MakeHResult(0x800448ABu);
constexpr HRESULT kHeaderFailure = MakeHResult(0x800448B0u);
constexpr HRESULT kPrimitiveFailure = MakeHResult(0x800448B1u);
constexpr HRESULT kMeshFailure = MakeHResult(0x800448B2u);
constexpr HRESULT kNoPositions = MakeHResult(0x800448B3u);
constexpr int32_t kNewestRevision = 3;
// A revision stored as a float is accepted up to this.
constexpr double kNewestFloatRevision = 1.11;

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// A revision as stored, widened as it is compared; "nan" for no number.
std::string NumberText(double value)
{
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double, so
    // a float of 1.2 shows as 1.2000000476837158.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

void RaiseIfFailed(HRESULT result, int32_t line, HRESULT code)
{
    // A failed HRESULT has its top bit set and so is negative; S_OK and other success codes pass.
    if (result < 0)
        ThrowQVException(kQVMInterpreterSource, line, code);
}

// Why a file cannot be read travels with the code, for the author.
[[noreturn]] void RaiseBecause(int32_t line, HRESULT code, const std::string& why)
{
    RaiseQVException(kQVMInterpreterSource, line, code, 1, WideString(why.c_str()));
}

// A decoder's failed status on a record of the file, said in words.
void RaiseIfUnread(HRESULT result, int32_t line, HRESULT code, const char* record)
{
    // For the indices and a status of E_FAIL the text is "the indices cannot be read
    // (0x80004005)".
    if (result < 0)
        RaiseBecause(line, code, std::string(record) + " cannot be read (" + Hex(static_cast<uint32_t>(result)) + ")");
}


// The arrays a mesh file hands the model, checked before the model takes
// any: every index names a vertex and every subset lies within the
// triangles.
struct MeshInput {
    // Three floats for each vertex, as in normals, and two in texCoords. Empty normals or
    // texCoords mean that the mesh goes without them.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<uint16_t> indices;
    // Never more than indices.size() / 3 once FromLists is done; CheckMesh relies on this when it
    // walks 3 * triangleCount indices.
    size_t triangleCount = 0;

    size_t VertexCount() const noexcept { return positions.size() / 3; }
};

[[noreturn]] void RaiseMeshFailure(int32_t line, const std::string& why) { RaiseBecause(line, kMeshFailure, why); }

void CheckSubsets(size_t triangleCount, const SubsetList& subsets)
{
    // The sum is taken in 64 bits: in 32 bits a first triangle of 0xFFFFFFFF with a count of 2
    // would wrap to 1 and pass. The second test limits the count to 715827882, so that three times
    // it, the number of indices, still fits an int32_t. An empty range that starts right at the
    // end is accepted.
    for (const SubsetRange& range : subsets.subsets)
        if (static_cast<uint64_t>(range.firstTriangle) + range.triangleCount > triangleCount ||
            range.triangleCount > 0x7FFFFFFFu / 3)
            RaiseMeshFailure(__LINE__,
                             "a subset reaches past the mesh's triangles (" + std::to_string(triangleCount) + ")");
}

void CheckIndex(uint16_t index, size_t vertices, int32_t line)
{
    // Vertices are numbered from 0: a mesh of 4 allows 0 to 3, and a mesh of none allows no index
    // at all.
    if (index >= vertices)
        RaiseMeshFailure(line, "a triangle names vertex " + std::to_string(index) + " of a mesh of " +
                                   std::to_string(vertices) + " vertices");
}

void CheckMesh(const MeshInput& mesh, const SubsetList& subsets)
{
    const size_t vertices = mesh.VertexCount();
    // Indices left over after the last whole triangle are not checked, as HandOver does not count
    // them in.
    for (size_t i = 0; i < 3 * mesh.triangleCount; ++i)
        CheckIndex(mesh.indices[i], vertices, __LINE__);
    CheckSubsets(mesh.triangleCount, subsets);
}

// A block's mesh, checked as a mesh from lists is: whole triangles only.
void CheckBlockMesh(MeshArrays& mesh, const SubsetList& subsets)
{
    // CommitMesh receives the whole index list, so an incomplete last triangle is cut off here: 8
    // indices become 6.
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    const size_t vertices = mesh.vertices.size();
    for (uint16_t index : mesh.indices)
        CheckIndex(index, vertices, __LINE__);
    CheckSubsets(mesh.indices.size() / 3, subsets);
}

// The block read earlier as bytes, decoded from memory.
MeshArrays FromStoredBlock(const std::vector<uint8_t>& block)
{
    // The input stream is built on this reader, so the reader is declared first and destroyed
    // last.
    BufferedMemoryReader memory;
    memory.SetBuffer(block.data(), static_cast<uint32_t>(block.size()));
    DataInputStream input(&memory);
    return QVMMeshBlock::Read(input, static_cast<uint32_t>(block.size()));
}

MeshInput FromLists(const VertexLists& lists, const IndexChunk& indices, int32_t indexCountFlag)
{
    // ReadMesh catches this and raises kMeshFailure in its place.
    if (lists.positions.empty())
        RaiseBecause(__LINE__, kNoPositions, "the mesh has no vertex positions");
    MeshInput mesh;
    try {
        for (const Vector3& p : lists.positions)
            mesh.positions.insert(mesh.positions.end(), {p.X(), p.Y(), p.Z()});
        // Normals, and texture coordinates below, are taken when there is exactly one for each
        // position. If one vertex record brings 10 vertices with normals and another 5 without,
        // there are 10 normals for 15 positions, and the mesh goes on without normals instead of
        // failing.
        if (lists.normals.size() == lists.positions.size())
            for (const Vector3& n : lists.normals)
                mesh.normals.insert(mesh.normals.end(), {n.X(), n.Y(), n.Z()});
        if (lists.texCoords.size() == lists.positions.size())
            for (const Vector2& t : lists.texCoords)
                mesh.texCoords.insert(mesh.texCoords.end(), {t.x, t.y});
    } catch (const std::bad_alloc&) {
        RaiseBecause(__LINE__, kNoPositions, "the mesh's vertices do not fit in memory");
    }
    mesh.indices = indices.indices;
    if (indices.count > 0)
        mesh.triangleCount = indexCountFlag == 1 ? indices.count / 3 : indices.count;
    // The count as read never claims more than the indices really there.
    mesh.triangleCount = std::min(mesh.triangleCount, mesh.indices.size() / 3);
    return mesh;
}

// Call this after CheckSubsets: the casts rely on ranges that have been checked against the mesh.
void AddSubsets(const SubsetList& subsets, CModelAdapter& adapter)
{
    for (const SubsetRange& range : subsets.subsets)
        adapter.AddDefaultSubset(static_cast<int32_t>(range.firstTriangle), static_cast<int32_t>(range.triangleCount));
}

// The last mesh block of a file, read at once or kept as bytes.
class MeshBlockRead {
public:
    // Starts again from an empty state, so a later block record replaces an earlier one along with
    // any failure kept from it. The caller passes decodeNow according to the mesh flags seen so
    // far, which a later record may still change.
    void Read(InputStream& input, uint32_t length, bool decodeNow)
    {
        *this = MeshBlockRead();
        if (decodeNow) {
            decoded_ = true;
            try {
                mesh_ = QVMMeshBlock::Read(input, length);
            } catch (const CQVExceptionClass&) {
                // Kept, not raised, because later flags may turn the block off and then its
                // failure does not matter; Take raises it if the block is wanted. Exceptions of
                // other types leave at once.
                failure_ = std::current_exception();
            }
            return;
        }
        bytes_.assign(length, 0);
        const int32_t read = length > 0 ? input.Read(bytes_.data(), static_cast<int32_t>(length)) : 0;
        // Keeps what really arrived: a short read shrinks the buffer, a negative result empties
        // it, and Take decodes what is left.
        bytes_.resize(static_cast<size_t>(std::max(read, 0)));
    }

    // Call this once the flags are final, and once for each block, since a decoded mesh is moved
    // out. If no block record came, the decoder is handed a block of length 0.
    MeshArrays Take()
    {
        if (failure_)
            std::rethrow_exception(failure_);
        return decoded_ ? std::move(mesh_) : FromStoredBlock(bytes_);
    }

private:
    // Tells Take whether the block is in mesh_ or still undecoded in bytes_.
    bool decoded_ = false;
    MeshArrays mesh_;
    std::exception_ptr failure_;
    std::vector<uint8_t> bytes_;
};

// Passes vertex counts, not float counts: 12 floats of positions are 4 vertices. FromLists leaves
// normals and texCoords either empty or with one entry for each vertex, so the same count fits all
// three arrays. CheckMesh has to come first, as the indices go on unchanged.
void HandOver(const MeshInput& mesh, CModelAdapter& adapter)
{
    const auto vertices = static_cast<int32_t>(mesh.VertexCount());
    adapter.SetPositions(vertices, mesh.positions.data());
    if (!mesh.normals.empty())
        adapter.SetNormals(vertices, mesh.normals.data());
    if (!mesh.texCoords.empty())
        adapter.SetTexCoords(vertices, mesh.texCoords.data());
    if (mesh.triangleCount > 0)
        adapter.AddTriangles(static_cast<int32_t>(mesh.triangleCount), mesh.indices.data());
}
} // namespace

QVMInterpreter::QVMInterpreter() : QVInterpreter(kQVMInterpreterSource, kQvmNullArgument, kTypeModel) {}

HRESULT QVMInterpreter::Read(InputStream* input, const char16_t*, const char16_t*, CComponentAdapter* adapter,
                             Progress*)
{
    // The cast gives null both for a null adapter and for one of another kind, so a single test
    // covers the two.
    auto* model = dynamic_cast<CModelAdapter*>(adapter);
    if (!input || !model)
        Raise(__LINE__);
    // Nothing carries over from the file read before.
    revision_ = 0;
    indexCountFlag_ = 0;
    uint32_t flags = 0;
    for (;;) {
        ChunkHeader header;
        RaiseIfUnread(decoder_.ReadChunkHeader(*input, header), __LINE__, kHeaderFailure, "a record's header");
        if (header.tag == kChunkEndOfFile)
            break;
        switch (header.tag) {
        case kChunkSignature: {
            SignatureChunk signature;
            RaiseIfUnread(decoder_.ReadSignature(*input, signature), __LINE__, kHeaderFailure, "the signature");
            if (!signature.text.Equals(ChunkFileSignature(), true))
                RaiseBecause(__LINE__, kHeaderFailure, "not a model file: its signature is not \"TUVIK\"");
            break;
        }
        case kChunkFlags: {
            ValueChunk chunk;
            RaiseIfUnread(decoder_.ReadFlags(*input, chunk), __LINE__, kHeaderFailure, "the header's flags");
            flags = chunk.value;
            // Bit 0 decides what the count of an index record means. From revision 3 on, a mesh
            // flags record overrides it in ReadMesh.
            indexCountFlag_ = static_cast<int32_t>(flags & 0x1);
            break;
        }
        case kChunkFileType: {
            ValueChunk chunk;
            RaiseIfUnread(decoder_.ReadFileType(*input, chunk), __LINE__, kHeaderFailure, "the file type");
            if (chunk.value != kChunkFileModel)
                RaiseBecause(__LINE__, kHeaderFailure,
                             "not a model file: its file type is " + std::to_string(chunk.value) + " (a model's is " +
                                 std::to_string(kChunkFileModel) + ")");
            break;
        }
        case kChunkRevision:
            // The header's flags must have come by now: while they are still 0 the revision is
            // read as a float.
            ReadRevisionRecord(*input, flags);
            break;
        case kQvmModelKind: {
            ValueChunk chunk;
            RaiseIfUnread(decoder_.ReadModelKind(*input, chunk), __LINE__, kHeaderFailure, "the model kind");
            // The primitive bit is tested first, so a kind that also has mesh bits set is read as
            // a primitive. Write tests the same bit.
            if (chunk.value & kQvmPrimitiveBit)
                ReadPrimitive(chunk.value, *input, *model);
            else if (chunk.value & kQvmMeshBits)
                ReadMesh(*input, *model);
            else
                RaiseBecause(__LINE__, kHeaderFailure,
                             "the model kind " + Hex(chunk.value) + " is neither a primitive nor a mesh");
            break;
        }
        default:
            // Unknown records are stepped over by the length in their header, so additional record
            // types do not stop the reading.
            RaiseIfUnread(decoder_.SkipChunk(*input, header.length), __LINE__, kHeaderFailure,
                          "a record the reader skips");
            break;
        }
    }
    return S_OK;
}

void QVMInterpreter::ReadRevisionRecord(InputStream& input, uint32_t flags)
{
    if (flags & kChunkFlagIntegerRevision) {
        ValueChunk chunk;
        RaiseIfUnread(decoder_.ReadRevision(input, chunk), __LINE__, kHeaderFailure, "the revision");
        // The value is unsigned here, so 0xFFFFFFFF is refused as too new and not taken for -1;
        // what passes is at most 3 and fits the cast below.
        if (chunk.value > kNewestRevision)
            RaiseBecause(__LINE__, kHeaderFailure,
                         "a newer format (revision " + std::to_string(chunk.value) + ", this player reads up to " +
                             std::to_string(kNewestRevision) + ")");
        revision_ = static_cast<int32_t>(chunk.value);
        return;
    }
    float revision = 0;
    input.ReadFloat(&revision);
    // A NaN fails the comparison as well.
    if (!(static_cast<double>(revision) <= kNewestFloatRevision))
        RaiseBecause(__LINE__, kHeaderFailure,
                     "a newer format (revision " + NumberText(revision) + ", this player reads up to " +
                         NumberText(kNewestFloatRevision) + ")");
    // A float revision counts as 2 whatever its value. That is below the 3 from which mesh flags
    // set the index count rule, so the bit from the header's flags stays in force.
    revision_ = 2;
}

void QVMInterpreter::ReadPrimitive(uint32_t kind, InputStream& input, CModelAdapter& adapter)
{
    ValueChunk options;
    for (;;) {
        ChunkHeader header;
        RaiseIfUnread(decoder_.ReadChunkHeader(input, header), __LINE__, kPrimitiveFailure,
                      "a primitive record's header");
        if (header.tag == kChunkEndOfFile || header.tag == kChunkEndOfPrimitive)
            return;
        switch (header.tag) {
        case kQvmPrimitiveOptions:
            RaiseIfUnread(decoder_.ReadOptions(input, options), __LINE__, kPrimitiveFailure, "the primitive's options");
            break;
        case kQvmPrimitiveParameter:
        case kQvmParameterBlock: {
            int32_t first = 1;
            int32_t second = 0;
            // The options read so far choose the layout, whichever of the two tags came, so the
            // options record has to precede the parameter. With the option set there are four
            // words; without it there is one, and second stays 0.
            if (options.value & kQvmOptionParameterBlock) {
                ReadU32(input); // block size
                ReadU32(input); // kind
                first = static_cast<int32_t>(ReadU32(input));
                second = static_cast<int32_t>(ReadU32(input));
            } else {
                first = static_cast<int32_t>(ReadU32(input));
            }
            // The model is built as soon as its parameter arrives, not at the end record; another
            // parameter record builds and assigns again.
            BuildPrimitive(kind, first, second, adapter);
            break;
        }
        default:
            RaiseIfUnread(decoder_.SkipChunk(input, header.length), __LINE__, kPrimitiveFailure,
                          "a primitive record the reader skips");
            break;
        }
    }
}

void QVMInterpreter::BuildPrimitive(uint32_t kind, int32_t first, int32_t second, CModelAdapter& adapter)
{
    if (kind == kQvmRefusedPrimitive)
        RaiseBecause(__LINE__, E_FAIL, "the primitive kind " + Hex(kind) + " cannot be built");
    // The temporary model is owned here and freed on return. A kind that yields no model leaves
    // the adapter's model as it is and raises nothing.
    std::unique_ptr<CModel> primitive(NewPrimitiveModel(PrimitiveKindOfCode(static_cast<int32_t>(kind))));
    if (!primitive)
        return;
    primitive->Initialize(adapter.GetPlayerId(), adapter.GetPresentationId());
    // The geometry is built on the temporary model and assigned only afterwards, so an exception
    // while building comes before the adapter's own model is touched.
    primitive->BuildGeometry(&first, &second);
    adapter.GetModel()->Assign(*primitive);
}

void QVMInterpreter::ReadMesh(InputStream& input, CModelAdapter& adapter)
{
    try {
        ValueChunk meshFlags;
        VertexLists lists;
        IndexChunk indices;
        SubsetList subsets;
        // The last block: decoded as it is read when the flags already ask
        // for it (its failure kept until they are final), else kept as bytes.
        MeshBlockRead block;
        // Only collects: the adapter is not touched inside the loop, so a record that cannot be
        // read raises before the model has received anything.
        for (;;) {
            ChunkHeader header;
            RaiseIfUnread(decoder_.ReadChunkHeader(input, header), __LINE__, kMeshFailure, "a mesh record's header");
            if (header.tag == kChunkEndOfFile || header.tag == kChunkEndOfMesh)
                break;
            switch (header.tag) {
            case kQvmMeshFlags:
                RaiseIfUnread(decoder_.ReadMeshFlags(input, meshFlags), __LINE__, kMeshFailure, "the mesh's flags");
                // This has to happen before the index record is read, because ReadIndices works
                // out from the flag how many indices follow: a count of 12 means 12 of them under
                // flag 1 and 36 under flag 0.
                if (revision_ >= 3)
                    indexCountFlag_ = (meshFlags.value & kQvmMeshFlagIndexCounts) ? 1 : 0;
                break;
            case kQvmVertices:
                RaiseIfUnread(decoder_.ReadVertices(input, lists), __LINE__, kMeshFailure, "the vertices");
                break;
            case kQvmIndices:
                RaiseIfUnread(decoder_.ReadIndices(input, indices, indexCountFlag_), __LINE__, kMeshFailure,
                              "the indices");
                break;
            case kQvmSubsets:
                RaiseIfUnread(decoder_.ReadSubsets(input, subsets), __LINE__, kMeshFailure, "the subsets");
                break;
            case kQvmMeshBlock:
                // The length comes from the file and may size a buffer in MeshBlockRead, so it is
                // checked against the cap first.
                ChunkDecoder::CheckLength(input, header, kChunkCapData);
                block.Read(input, header.length, (meshFlags.value & kQvmMeshFlagBlock) != 0);
                break;
            default:
                RaiseIfUnread(decoder_.SkipChunk(input, header.length), __LINE__, kMeshFailure,
                              "a mesh record the reader skips");
                break;
            }
        }
        // The flags as they stand at the end decide. With the block flag set, vertex and index
        // records are ignored; without it, a block that was read is dropped, together with a
        // failure it kept. Subsets apply in both cases.
        if (meshFlags.value & kQvmMeshFlagBlock) {
            MeshArrays mesh = block.Take();
            CheckBlockMesh(mesh, subsets);
            AddSubsets(subsets, adapter);
            adapter.CommitMesh(std::move(mesh.vertices), std::move(mesh.indices));
            return;
        }
        const MeshInput mesh = FromLists(lists, indices, indexCountFlag_);
        CheckMesh(mesh, subsets);
        HandOver(mesh, adapter);
        AddSubsets(subsets, adapter);
        adapter.Commit();
    } catch (const CQVExceptionClass& error) {
        // Whatever went wrong leaves this method as kMeshFailure. The first two handlers pass the
        // cause along, while the last one covers the remaining types and gives the code alone.
        RaiseQVException(kQVMInterpreterSource, __LINE__, kMeshFailure, 1, FailureCause(error));
    } catch (const CIOException& error) {
        RaiseQVException(kQVMInterpreterSource, __LINE__, kMeshFailure, 1, FailureCause(error));
    } catch (...) {
        ThrowQVException(kQVMInterpreterSource, __LINE__, kMeshFailure);
    }
}

// A null block or a size of 0 or less gives a record with an empty block, which Write then
// refuses. Running out of memory is raised as kRecordNotAllocated.
std::unique_ptr<PrimitiveModelRecord> QVMInterpreter::MakePrimitiveRecord(int32_t kind, int32_t size,
                                                                          const uint8_t* block)
{
    std::unique_ptr<PrimitiveModelRecord> record;
    try {
        record = std::make_unique<PrimitiveModelRecord>();
        // The revision below is written as an integer, and ReadRevisionRecord reads it as one only
        // if this flag is set.
        record->header.flags.value = kChunkFlagIntegerRevision;
        record->header.fileType.value = kChunkFileModel;
        record->header.revision.value = kNewestRevision;
        record->kind.value = static_cast<uint32_t>(kind);
        record->options.value = kQvmOptionParameterBlock;
        record->parameterBlock.blockSize = static_cast<uint32_t>(size);
        if (block && size > 0)
            record->parameterBlock.block.assign(block, block + size);
    } catch (const std::bad_alloc&) {
        ThrowQVException(kQVMInterpreterSource, __LINE__, kRecordNotAllocated);
    }
    return record;
}

HRESULT QVMInterpreter::Write(OutputStream* output, const char16_t*, CComponentAdapter* adapter, Progress*)
{
    auto* model = dynamic_cast<CModelAdapter*>(adapter);
    if (!output || !model)
        Raise(__LINE__);
    int32_t kind = 0;
    int32_t size = 0;
    std::unique_ptr<uint8_t[]> block;
    // From here on block owns the source bytes, and MakePrimitiveRecord copies them into the
    // record.
    model->GetSource(kind, size, block);

    if (static_cast<uint32_t>(kind) & kQvmPrimitiveBit) {
        const std::unique_ptr<PrimitiveModelRecord> record = MakePrimitiveRecord(kind, size, block.get());
        // A primitive without its parameter block cannot be written.
        if (!record || record->parameterBlock.block.size() < kQvmParameterBlockSize)
            ThrowQVException(kQVMInterpreterSource, __LINE__, kQVMWriteFailure);
        RaiseIfFailed(encoder_.WritePrimitiveModel(*output, *record), __LINE__, kQVMWriteFailure);
        return S_OK;
    }

    SubsetList subsets;
    // The adapter counts a subset's length in indices and the file in triangles: 36 indices are
    // written as 12.
    for (int32_t i = 0; i < model->GetSubsetCount(); ++i)
        subsets.subsets.push_back(SubsetRange{static_cast<uint32_t>(model->GetSubsetFirstTriangle(i)),
                                              static_cast<uint32_t>(model->GetSubsetIndexCount(i) / 3)});
    // The block is built whole in memory because its size goes into the record's header, ahead of
    // the bytes.
    const std::vector<uint8_t> meshBlock = QVMMeshBlock::Write(model->GetMesh());
    RaiseIfFailed(encoder_.WriteMeshModel(*output, meshBlock.data(), static_cast<uint32_t>(meshBlock.size()), subsets),
                  __LINE__, kQVMWriteFailure);
    return S_OK;
}
