/*
 * Checks how models are written to and read from chunk files, as primitives that store only their
 * parameters or as meshes. Helpers build the files in layers: Payload makes raw bytes, MeshBlock
 * compresses mesh data behind a block header, and BlockFile or RecordFile wraps the mesh in
 * records. ReadInto and Written then run the interpreter over memory streams. Meshes come as one
 * compressed block or as separate vertex and index records, and the tests cover both. Bad input
 * must raise the code of the part that failed and leave the model empty.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Model.h"
#include "Core/Component/ModelAdapter.h"
#include "Core/Component/Light.h"
#include "Core/Component/LightAdapter.h"
#include "Core/PluginQVM/QVMEncoder.h"
#include "Core/PluginQVM/QVMInterpreter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {
constexpr const char16_t* kSource = u"Core\\PluginQVM\\QVMInterpreter";
constexpr HRESULT kNullArgument = MakeHResult(0x800448A8u);
constexpr HRESULT kWriteFailure = MakeHResult(0x800448AAu);
constexpr HRESULT kHeaderFailure = MakeHResult(0x800448B0u);
constexpr HRESULT kMeshFailure = MakeHResult(0x800448B2u);

// Little-endian payloads, written independently of the engine's encoder.
struct Payload {
    Payload& U32(uint32_t value)
    {
        // Lowest byte first: 0x20000001 becomes 01 00 00 20, whatever the byte order of the
        // machine.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Payload& U16(uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Payload& F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(bits);
    }
    Payload& Bytes(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// The header records: integer revision when flags bit 1 is set.
PresentationFileBuilder ModelFile(uint32_t flags = 2, uint32_t revision = 3)
{
    PresentationFileBuilder file;
    file.Text(2000, u"TUVIK").U32(2001, flags).U32(2002, 1).U32(2003, revision);
    return file;
}

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data)
{
    // compress takes the capacity in size and returns the length really used, so the vector is cut
    // to that length.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// A mesh block over mesh data, header fields as given.
std::vector<uint8_t> MeshBlock(const std::vector<uint8_t>& data, uint32_t flags, uint32_t version = 1)
{
    // The block starts with five 32-bit fields, 20 bytes: total size including these fields,
    // version, a zero, inflated size and flags. The zlib stream follows at offset 20. Tests that
    // damage a block count on these offsets, such as 12 for the inflated size.
    const std::vector<uint8_t> zipped = Compressed(data);
    Payload block;
    block.U32(static_cast<uint32_t>(zipped.size() + 20))
        .U32(version)
        .U32(0)
        .U32(static_cast<uint32_t>(data.size()))
        .U32(flags)
        .Bytes(zipped);
    return block.bytes;
}

// One triangle (0,0,0) (1,0,0) (0,1,0): indices, then per flags the
// positions, normals (0,0,1) and texture coordinates.
std::vector<uint8_t> TriangleMeshData(uint32_t flags, uint16_t lastIndex = 2)
{
    Payload data;
    // Both sizes are in bytes, not elements: three 16-bit indices make 6. With flags 0x110 the
    // stride is 12 + 12 + 8 = 32, so the vertex size is 96.
    data.U32(6).U16(0).U16(1).U16(lastIndex);
    const uint32_t stride = 12 + ((flags & 0x10) ? 12 : 0) + ((flags & 0x100) ? 8 : 0);
    data.U32(3 * stride);
    // Inside a block the attributes lie in separate runs, all positions, then all normals, then
    // all texture coordinates. The separate vertex record built by RecordFile interleaves them per
    // vertex instead.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (float p : positions)
        data.F32(p);
    if (flags & 0x10)
        for (int i = 0; i < 3; ++i)
            data.F32(0).F32(0).F32(1);
    if (flags & 0x100)
        for (int i = 0; i < 3; ++i)
            data.F32(0.25f * static_cast<float>(i)).F32(0.5f);
    return data.bytes;
}

// A mesh file whose mesh comes as one block, with one subset.
std::vector<uint8_t> BlockFile(const std::vector<uint8_t>& block, uint32_t subsetTriangles = 1)
{
    PresentationFileBuilder file = ModelFile();
    // Mesh flags 3 have bit 0 set, which makes the reader take the mesh from the block in record
    // 10204.
    file.U32(10000, 0x10000001).U32(10200, 3);
    // The payload is one subset: a count of 1, first triangle 0 and the triangle count. The record
    // states a length of 4 although 12 bytes follow, so a reader has to size the list from its
    // leading count.
    file.RecordWithLength(10203, 4, Payload().U32(1).U32(0).U32(subsetTriangles).bytes);
    file.Record(10204, block).Record(10299, {}).Record(3999, {});
    return file.Bytes();
}

// The adapter is built from the model's pointer, so the model has to be declared first. Members
// are initialised in declaration order and destroyed in reverse, so the adapter also goes before
// the model it refers to.
struct ModelUnderTest {
    ModelUnderTest() : model(MakeComponent<CModel>(kTypeModel)), adapter(model.get()) {}
    std::unique_ptr<CModel> model;
    CModelAdapter adapter;
};

// Takes the interpreter from the caller so that several files can go through the same one. The
// other overload makes a new interpreter per file, which keeps state from passing between reads.
HRESULT ReadInto(QVMInterpreter& interpreter, const std::vector<uint8_t>& bytes, CComponentAdapter& adapter)
{
    BufferedMemoryReader memory;
    memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DataInputStream input(&memory);
    return interpreter.Read(&input, u"model/x-qv-model-qx", u"", &adapter, nullptr);
}

HRESULT ReadInto(const std::vector<uint8_t>& bytes, CComponentAdapter& adapter)
{
    QVMInterpreter interpreter;
    return ReadInto(interpreter, bytes, adapter);
}

// The result is a copy, taken before the sink goes out of scope. A status other than S_OK is
// recorded as a test failure but does not stop the caller.
std::vector<uint8_t> Written(CComponentAdapter& adapter)
{
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    QVMInterpreter interpreter;
    EXPECT_EQ(interpreter.Write(&output, u"model/x-qv-model-qx", &adapter, nullptr), S_OK);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

TEST(QVMPrimitive, ASphereIsWrittenAsItsParametersAndRebuiltOnRead)
{
    CModel* made = nullptr;
    ASSERT_EQ(CComponentFactory::Instance().CreatePrimitiveModel(kTestPlayerId, kTestPresentationId, &made, 2, 5, 9),
              S_OK);
    std::unique_ptr<CModel> sphere(made);
    CModelAdapter source(sphere.get());
    const std::vector<uint8_t> bytes = Written(source);

    PresentationFileBuilder expected = ModelFile();
    expected.U32(10000, 0x20000001).U32(10100, 1);
    // The leading 12 is the byte size of the three words after it: the kind and the parameters 5
    // and 9. As with the subset list, the record length says 4 while 16 bytes follow, and the
    // writer must reproduce exactly that.
    expected.RecordWithLength(10102, 4, Payload().U32(12).U32(0x20000001).U32(5).U32(9).bytes);
    expected.Record(10199, {}).Record(3999, {});
    EXPECT_EQ(bytes, expected.Bytes());

    ModelUnderTest target;
    EXPECT_EQ(ReadInto(bytes, target.adapter), S_OK);
    const CModelBuffer& buffer = target.model->GetModelBuffer();
    // The file holds no mesh, so these 302 vertices must have been built while reading. The
    // parameters are kept as the source record too, which lets the model be written again.
    EXPECT_EQ(buffer.GetMesh().VertexCount(), 12 * 25 + 2);
    EXPECT_EQ(buffer.GetSourceRecord().KindCode, 0x20000001);
    EXPECT_EQ(buffer.GetSourceRecord().Data, sphere->GetModelBuffer().GetSourceRecord().Data);
    EXPECT_EQ(target.model->GetSource().KindCode, 0x20000001);
}

TEST(QVMPrimitive, TheSingleParameterFormBuildsWithTheDefaultSecond)
{
    PresentationFileBuilder file = ModelFile(0);
    // ModelFile has already written an integer 3 as the revision. With header flags 0 its bits are
    // read as a float, a tiny positive number that passes the version check, and this record then
    // gives 1.0.
    file.Float(2003, 1.0f);
    file.U32(10000, 0x20000002).U32(10100, 0).U32(10101, 3).Record(10199, {}).Record(3999, {});
    ModelUnderTest target;
    EXPECT_EQ(ReadInto(file.Bytes(), target.adapter), S_OK);
    EXPECT_EQ(target.model->GetModelBuffer().GetMesh().VertexCount(), 6 * 16);
    // The file gives only the parameter 3. The source record is still completed to kind, first and
    // second parameter, with 0 for the missing one.
    const std::vector<uint8_t> record = Payload().U32(0x20000002).U32(3).U32(0).bytes;
    EXPECT_EQ(target.model->GetModelBuffer().GetSourceRecord().Data, record);
}

// Two outcomes must stay apart: kind 0x20000008 reads successfully and leaves the mesh empty,
// while 0x20000040 raises E_FAIL and not one of the interpreter's own codes.
TEST(QVMPrimitive, UnknownPrimitiveKindsDoNothingAndOneIsRefused)
{
    PresentationFileBuilder unknown = ModelFile();
    unknown.U32(10000, 0x20000008).U32(10100, 0).U32(10101, 3).Record(10199, {}).Record(3999, {});
    ModelUnderTest target;
    EXPECT_EQ(ReadInto(unknown.Bytes(), target.adapter), S_OK);
    EXPECT_EQ(target.model->GetModelBuffer().GetMesh().VertexCount(), 0);

    PresentationFileBuilder refused = ModelFile();
    refused.U32(10000, 0x20000040).U32(10100, 0).U32(10101, 3).Record(10199, {}).Record(3999, {});
    EXPECT_TRUE(RaisesQVException([&] { ReadInto(refused.Bytes(), target.adapter); }, E_FAIL, kSource));
}

// A model with two subsets over a square and normals a build would never
// make, so reading them back shows they were taken as stored.
std::unique_ptr<CModel> SquareModel()
{
    auto model = MakeComponent<CModel>(kTypeModel);
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The normals have lengths 2 to 5, so normalising them would show as well as computing them
    // anew.
    const float normals[] = {0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5};
    const float texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    model->SetPositions(4, positions);
    model->SetNormals(4, normals);
    model->SetTexCoords(4, texCoords);
    model->AddTriangles(2, indices);
    model->AddDefaultSubset(0, 1);
    model->AddDefaultSubset(1, 1);
    model->Commit();
    return model;
}

// A failed ASSERT returns from this helper only, and the calling test goes on. The size checks
// come first because the loops index both sides by the first one's length.
void ExpectSameMesh(const CModel& read, const CModel& written)
{
    const ModelMeshData& a = read.GetModelBuffer().GetMesh();
    const ModelMeshData& b = written.GetModelBuffer().GetMesh();
    ASSERT_EQ(a.VertexCount(), b.VertexCount());
    for (int32_t i = 0; i < a.VertexCount(); ++i) {
        EXPECT_EQ(a.Vertices[i].Position, b.Vertices[i].Position) << i;
        EXPECT_EQ(a.Vertices[i].Normal, b.Vertices[i].Normal) << i;
        EXPECT_EQ(a.Vertices[i].TexCoord, b.Vertices[i].TexCoord) << i;
    }
    EXPECT_EQ(a.Indices, b.Indices);
    const auto& subsetsA = read.GetModelBuffer().GetSubsets();
    const auto& subsetsB = written.GetModelBuffer().GetSubsets();
    ASSERT_EQ(subsetsA.size(), subsetsB.size());
    for (size_t i = 0; i < subsetsA.size(); ++i) {
        EXPECT_EQ(subsetsA[i].FirstTriangle, subsetsB[i].FirstTriangle);
        EXPECT_EQ(subsetsA[i].IndexCount, subsetsB[i].IndexCount);
    }
}

TEST(QVMMesh, AMeshRoundTripsThroughOneCompressedBlock)
{
    auto model = SquareModel();
    CModelAdapter source(model.get());
    const std::vector<uint8_t> bytes = Written(source);
    ModelUnderTest target;
    EXPECT_EQ(ReadInto(bytes, target.adapter), S_OK);
    ExpectSameMesh(*target.model, *model);
    EXPECT_EQ(target.model->GetModelBuffer().GetSourceRecord().KindCode, 0x10000001);
}

TEST(QVMMesh, SeparateRecordsFromTheEncoderReadBack)
{
    auto model = SquareModel();
    const ModelMeshData& mesh = model->GetModelBuffer().GetMesh();
    // The model keeps its vertices as whole records, while the encoder wants one list per
    // attribute, all of the same length and order.
    VertexLists lists;
    for (const ModelVertex& vertex : mesh.Vertices) {
        lists.positions.push_back(vertex.Position);
        lists.normals.push_back(vertex.Normal);
        lists.texCoords.push_back(vertex.TexCoord);
    }
    IndexChunk indices;
    indices.indices = mesh.Indices;
    // The count is in indices, 6 for the square, and not in triangles. That agrees with the mesh
    // flags 2 written below, which announce index counts.
    indices.count = static_cast<uint32_t>(mesh.Indices.size());
    SubsetList subsets;
    subsets.subsets = {{0, 1}, {1, 1}};

    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    QVMEncoder encoder;
    ChunkFileHeader header;
    // Bit 1 of the flags announces an integer revision, so 3 below is stored and read as an
    // integer.
    header.flags.value = 2;
    header.fileType.value = 1;
    header.revision.value = 3;
    // The encoder writes records in the order of these calls. The header and kind lead, the flags
    // come before the records whose counts they explain, and the mesh end has to precede the end
    // of the file.
    encoder.WriteFileHeader(output, header);
    encoder.WriteModelKind(output, ValueChunk{10000, 4, 0x10000001});
    encoder.WriteMeshFlags(output, ValueChunk{10200, 4, 2});
    // 0x27 combines positions (0x01), normals (0x02) and texture coordinates, which need both 0x04
    // and 0x20.
    encoder.WriteVertices(output, 0x27, lists);
    encoder.WriteIndices(output, indices);
    encoder.WriteSubsets(output, subsets);
    encoder.WriteMeshEnd(output);
    encoder.WriteEndChunk(output);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.GetBuffer(&data, &size);

    ModelUnderTest target;
    EXPECT_EQ(ReadInto(std::vector<uint8_t>(data, data + size), target.adapter), S_OK);
    ExpectSameMesh(*target.model, *model);
}

TEST(QVMMesh, TheEncoderRefusesVertexListsThatDisagreeWithTheirFlags)
{
    VertexLists lists;
    lists.positions.resize(2);
    lists.normals.resize(1);
    lists.texCoords.resize(2);
    // 0x03 asks for normals, but there is one for two positions. 0x05 has 0x04 without 0x20, and
    // 0x2D adds 0x08; under neither do texture coordinates follow, though the lists hold some.
    const uint32_t refused[] = {0x03, 0x05, 0x2D};
    for (uint32_t flags : refused) {
        MemoryBlockStream sink;
        DataOutputStream output(&sink);
        EXPECT_TRUE(RaisesQVException([&] { QVMEncoder().WriteVertices(output, flags, lists); }, kWriteFailure,
                                      u"Core\\PluginQVM\\QVMEncoder"))
            << flags;
    }
}

// A fixture mesh in separate records: four vertices of a square, two
// triangles and two subsets.
PresentationFileBuilder RecordFile(uint32_t headerFlags, std::function<void(PresentationFileBuilder&)> revision,
                                   uint32_t meshFlags, uint32_t vertexFlags, uint32_t indexCount,
                                   const std::vector<uint16_t>& indices)
{
    PresentationFileBuilder file;
    file.Text(2000, u"TUVIK").U32(2001, headerFlags).U32(2002, 1);
    // The caller's function writes record 2003, because its form depends on the header flags: an
    // integer when bit 1 is set, otherwise a float.
    revision(file);
    // Records 1234 here and 4321 below have tags the reader does not use. It must step over their
    // 3 and 1 bytes by the stated length to find the next record.
    file.Record(1234, {9, 9, 9});
    file.U32(10000, 0x10000001).U32(10200, meshFlags);
    file.Record(4321, {7});
    Payload vertices;
    vertices.U32(4).U32(vertexFlags);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        // Without the position bit nothing is written after the count and flags, so the record
        // announces four vertices and carries none.
        if (!(vertexFlags & 0x01))
            break;
        vertices.F32(corner[0]).F32(corner[1]).F32(0);
        if (vertexFlags & 0x02)
            vertices.F32(0).F32(0).F32(-1);
        // The second coordinate is flipped: corner (1,0) gets (1,1) and corner (0,1) gets (0,0).
        // The tests check these values, which differ from the corner positions, so mixed-up fields
        // show.
        if ((vertexFlags & 0x04) && (vertexFlags & 0x20) && !(vertexFlags & 0x08))
            vertices.F32(corner[0]).F32(1 - corner[1]);
    }
    file.Record(10201, vertices.bytes);
    Payload indexPayload;
    // The count is written as the caller gives it and is not derived from the indices. The same
    // six values can thus follow a 2, meaning triangles, or a 6, meaning indices.
    indexPayload.U32(indexCount);
    for (uint16_t index : indices)
        indexPayload.U16(index);
    file.Record(10202, indexPayload.bytes);
    file.RecordWithLength(10203, 4, Payload().U32(2).U32(0).U32(1).U32(1).U32(1).bytes);
    file.Record(10299, {}).Record(3999, {});
    return file;
}

const std::vector<uint16_t> kSquare = {0, 1, 2, 0, 2, 3};

// Use this one with header flags that have bit 1 set and FloatRevision with flags that have it
// clear; otherwise the reader takes the four bytes for the other type.
void IntegerRevision3(PresentationFileBuilder& file) { file.U32(2003, 3); }
void FloatRevision(PresentationFileBuilder& file) { file.Float(2003, 1.0f); }

TEST(QVMMesh, RevisionTwoCountsTrianglesAndRevisionThreeCanCountIndices)
{
    struct Case {
        const char* name;
        PresentationFileBuilder file;
    };
    // All three files carry the same six indices. Taking the wrong unit would read 2 indices in
    // the first and 18 in the others, so equal results prove the unit was chosen correctly.
    const Case cases[] = {
        {"float revision, triangle counts", RecordFile(0, FloatRevision, 0, 0x27, 2, kSquare)},
        {"revision 3, mesh flags 2: index counts", RecordFile(2, IntegerRevision3, 2, 0x27, 6, kSquare)},
        {"revision 2, header flags bit 0: index counts", RecordFile(1, FloatRevision, 0, 0x27, 6, kSquare)},
    };
    for (const Case& c : cases) {
        ModelUnderTest target;
        EXPECT_EQ(ReadInto(c.file.Bytes(), target.adapter), S_OK) << c.name;
        const ModelMeshData& mesh = target.model->GetModelBuffer().GetMesh();
        EXPECT_EQ(mesh.Indices, kSquare) << c.name;
        ASSERT_EQ(mesh.VertexCount(), 4) << c.name;
        EXPECT_EQ(mesh.Vertices[2].Position, Vector3(1, 1, 0)) << c.name;
        EXPECT_EQ(mesh.Vertices[2].Normal, Vector3(0, 0, -1)) << c.name;
        EXPECT_EQ(mesh.Vertices[3].TexCoord, Vector2(0, 0)) << c.name;
        EXPECT_EQ(mesh.Vertices[1].TexCoord, Vector2(1, 1)) << c.name;
        EXPECT_EQ(target.model->GetModelBuffer().GetSubsets().size(), 2u) << c.name;
    }
}

TEST(QVMMesh, VertexFlagsSelectTheFieldsThatFollow)
{
    ModelUnderTest target;
    EXPECT_EQ(ReadInto(RecordFile(2, IntegerRevision3, 2, 0x03, 6, kSquare).Bytes(), target.adapter), S_OK);
    const ModelMeshData& mesh = target.model->GetModelBuffer().GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 4);
    EXPECT_EQ(mesh.Vertices[1].Normal, Vector3(0, 0, -1));
    EXPECT_EQ(mesh.Vertices[1].TexCoord, Vector2(0, 0));

    // Texture coordinates need 0x20 and no 0x08; otherwise none follow.
    ModelUnderTest bare;
    // 0x05 leaves 12 bytes per vertex, so vertex 2 starts 24 bytes into the data. A reader that
    // took 0x04 alone for texture coordinates would step 20 bytes and find it at 40, and the
    // position below would be wrong.
    EXPECT_EQ(ReadInto(RecordFile(2, IntegerRevision3, 2, 0x05, 6, kSquare).Bytes(), bare.adapter), S_OK);
    EXPECT_EQ(bare.model->GetModelBuffer().GetMesh().Vertices[2].Position, Vector3(1, 1, 0));
}

TEST(QVMMesh, ABlockWithoutNormalsReadsZeroNormals)
{
    ModelUnderTest target;
    // Flags 0x100 leave out the normals, giving a stride of 20. The missing normals must stay zero
    // and not be computed from the triangle.
    EXPECT_EQ(ReadInto(BlockFile(MeshBlock(TriangleMeshData(0x100), 0x100)), target.adapter), S_OK);
    const ModelMeshData& mesh = target.model->GetModelBuffer().GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(mesh.Vertices[1].Normal, Vector3(0, 0, 0));
    EXPECT_EQ(mesh.Vertices[1].TexCoord, Vector2(0.25f, 0.5f));
    EXPECT_EQ(mesh.Vertices[1].Position, Vector3(1, 0, 0));
}

// The interpreter starts every file afresh: a file without flags or
// revision records reads triangle counts even after one that counted
// indices.
TEST(QVMMesh, EachFileIsReadWithItsOwnRevisionAndFlags)
{
    QVMInterpreter interpreter;
    ModelUnderTest first;
    // Header flags 3 set both the index count flag (bit 0) and the integer revision (bit 1), so
    // the interpreter finishes with state that would spoil the next file if it were kept.
    EXPECT_EQ(ReadInto(interpreter, RecordFile(3, IntegerRevision3, 2, 0x27, 6, kSquare).Bytes(), first.adapter),
              S_OK);
    EXPECT_EQ(interpreter.GetRevision(), 3);
    EXPECT_EQ(interpreter.GetIndexCountFlag(), 1);

    PresentationFileBuilder bare;
    // Records 2001 and 2003 are left out on purpose, so the reader can only use its starting
    // values.
    bare.Text(2000, u"TUVIK").U32(2002, 1).U32(10000, 0x10000001).U32(10200, 0);
    bare.Record(10201, Payload().U32(3).U32(0x01).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).bytes);
    // A count of 1 means one triangle here. Read with the previous file's setting it would mean a
    // single index, and no whole triangle would come of it.
    bare.Record(10202, Payload().U32(1).U16(0).U16(1).U16(2).bytes);
    bare.Record(10299, {}).Record(3999, {});
    ModelUnderTest second;
    EXPECT_EQ(ReadInto(interpreter, bare.Bytes(), second.adapter), S_OK);
    EXPECT_EQ(interpreter.GetRevision(), 0);
    EXPECT_EQ(interpreter.GetIndexCountFlag(), 0);
    EXPECT_EQ(second.model->GetModelBuffer().GetMesh().IndexCount(), 3);
}

std::vector<uint8_t> MeshDataWithSizes(uint32_t indexBytes, uint32_t vertexBytes)
{
    // The data really holds 6 bytes of indices and 36 of vertices. The arguments change only the
    // stated sizes, so 4000 or 3600 points past the inflated data.
    Payload data;
    data.U32(indexBytes).U16(0).U16(1).U16(2).U32(vertexBytes);
    for (int i = 0; i < 9; ++i)
        data.F32(0.5f);
    return data.bytes;
}

// The block with one of its header's 32-bit fields changed.
std::vector<uint8_t> WithHeaderField(std::vector<uint8_t> block, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return block;
}

std::vector<uint8_t> WithBlockSize(std::vector<uint8_t> block, uint32_t size)
{
    return WithHeaderField(std::move(block), 0, size);
}

std::vector<uint8_t> Corrupted(std::vector<uint8_t> block)
{
    // Damage starts at byte 24, behind the 20-byte block header and the first four bytes of the
    // stream. The header fields stay true, so the fault comes to light only once the stream is
    // being inflated or its result used.
    for (size_t i = 24; i < block.size(); ++i)
        block[i] ^= 0x5A;
    return block;
}

// One file with the code it must raise, which names the part that failed: header or mesh.
struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    HRESULT code;
};

std::vector<Malformed> MalformedFiles()
{
    // Appends the end record to whatever the case built, so these files do not fail merely for
    // lacking it.
    auto header = [](auto build) {
        PresentationFileBuilder file;
        build(file);
        file.Record(3999, {});
        return file.Bytes();
    };
    const std::vector<uint8_t> triangleBlock = MeshBlock(TriangleMeshData(0x110), 0x110);
    // The cases cover both ends of a check where they can. The float nearest 1.11 lies slightly
    // above it and is refused as too new, a subset of 2 triangles overruns a mesh of 1, and an
    // inflated size of 64 MiB is far beyond what so small a block can expand to.
    return {
        {"wrong signature", header([](auto& f) { f.Text(2000, u"TUVIX"); }), kHeaderFailure},
        {"wrong file type", header([](auto& f) { f.Text(2000, u"TUVIK").U32(2002, 2); }), kHeaderFailure},
        {"integer revision 4", header([](auto& f) { f.U32(2001, 2).U32(2003, 4); }), kHeaderFailure},
        {"float revision just above 1.11", header([](auto& f) { f.Float(2003, 1.11f); }), kHeaderFailure},
        {"float revision NaN",
         header([](auto& f) { f.Float(2003, std::numeric_limits<float>::quiet_NaN()); }), kHeaderFailure},
        {"kind without a known bit", header([](auto& f) { f.U32(10000, 4); }), kHeaderFailure},
        {"mesh block flags 0", BlockFile(MeshBlock(TriangleMeshData(0x110), 0)), kMeshFailure},
        {"mesh block version 2", BlockFile(MeshBlock(TriangleMeshData(0x110), 0x110, 2)), kMeshFailure},
        {"block size below its header", BlockFile(WithBlockSize(triangleBlock, 4)), kMeshFailure},
        {"block size past the record",
         BlockFile(WithBlockSize(triangleBlock, static_cast<uint32_t>(triangleBlock.size() + 1))), kMeshFailure},
        {"inflated size no deflate reaches from the block",
         BlockFile(WithHeaderField(triangleBlock, 12, 64u << 20)), kMeshFailure},
        {"stream that does not inflate", BlockFile(Corrupted(MeshBlock(TriangleMeshData(0x110), 0x110))),
         kMeshFailure},
        {"index bytes past the inflated data", BlockFile(MeshBlock(MeshDataWithSizes(4000, 36), 0x1)), kMeshFailure},
        {"vertex bytes past the inflated data", BlockFile(MeshBlock(MeshDataWithSizes(6, 3600), 0x1)), kMeshFailure},
        {"index past the vertices", BlockFile(MeshBlock(TriangleMeshData(0x110, 3), 0x110)), kMeshFailure},
        {"subset past the triangles", BlockFile(MeshBlock(TriangleMeshData(0x110), 0x110), 2), kMeshFailure},
        {"separate index past the vertices",
         RecordFile(2, IntegerRevision3, 2, 0x27, 6, {0, 1, 2, 0, 2, 4}).Bytes(), kMeshFailure},
        {"vertices that carry nothing", RecordFile(2, IntegerRevision3, 2, 0x00, 6, kSquare).Bytes(), kMeshFailure},
        {"vertex count beyond the data",
         header([](auto& f) {
             // The count times the size of a vertex does not fit in 32 bits, so a check on a
             // wrapped product could pass. The record holds nothing beyond the two words.
             f.U32(10000, 0x10000001).Record(10201, Payload().U32(0xFFFFFFFF).U32(0x07).bytes);
         }),
         kMeshFailure},
        {"index count beyond the data",
         header([](auto& f) { f.U32(10000, 0x10000001).Record(10202, Payload().U32(0x7FFFFFFF).bytes); }),
         kMeshFailure},
        {"subset count beyond the data",
         header([](auto& f) { f.U32(10000, 0x10000001).Record(10203, Payload().U32(0x10000000).bytes); }),
         kMeshFailure},
        {"mesh block longer than the file",
         header([](auto& f) { f.U32(10000, 0x10000001).U32(10200, 1).RecordWithLength(10204, 1u << 30, {1, 2}); }),
         kMeshFailure},
    };
}

TEST(QVMMalformed, EachFailsCleanlyAndLeavesTheModelEmpty)
{
    for (const Malformed& c : MalformedFiles()) {
        ModelUnderTest target;
        EXPECT_TRUE(RaisesQVException([&] { ReadInto(c.bytes, target.adapter); }, c.code, kSource)) << c.name;
        // Vertices or subsets may have been read before the fault was found. None of them may show
        // in the model, so nothing can be committed until the whole mesh has been accepted.
        EXPECT_EQ(target.model->GetModelBuffer().GetMesh().VertexCount(), 0) << c.name;
        EXPECT_TRUE(target.model->GetModelBuffer().GetSubsets().empty()) << c.name;
    }
}

// A model file ending after the given records.
std::vector<uint8_t> Ended(PresentationFileBuilder file)
{
    // The builder came by value, so the end record is added to a copy and the caller's builder
    // stays as it was.
    file.Record(3999, {});
    return file.Bytes();
}

// Why a model cannot be read travels with the code of the part that failed
// (header, primitive or mesh), in words an author can act on.
TEST(QVMMalformed, AModelThatCannotBeReadSaysWhy)
{
    std::vector<uint8_t> cutShort = MeshBlock(TriangleMeshData(0x110), 0x110);
    // The last six bytes are the four of the zlib checksum and two of the deflate data. The block
    // size is set to the new length further down, so that the inflater finds the cut and not the
    // size check.
    cutShort.resize(cutShort.size() - 6);
    // The zlib header's check bits no longer agree.
    std::vector<uint8_t> badHeader = MeshBlock(TriangleMeshData(0x110), 0x110);
    // The stream begins at offset 20, so byte 21 is the second half of the two-byte zlib header.
    // Read as one number that header must be a multiple of 31, which changing a single bit breaks.
    badHeader[21] ^= 0x01;
    PresentationFileBuilder wrongSignature;
    wrongSignature.Text(2000, u"TUVIX");
    PresentationFileBuilder wrongType;
    wrongType.Text(2000, u"TUVIK").U32(2002, 2);
    PresentationFileBuilder floatRevision;
    floatRevision.Float(2003, 1.11f);
    PresentationFileBuilder noNumberRevision;
    // NaN compares false with every number, so a plain test for a revision above the limit would
    // let it pass. It has to be refused expressly.
    noNumberRevision.Float(2003, std::numeric_limits<float>::quiet_NaN());
    PresentationFileBuilder refusedPrimitive = ModelFile();
    refusedPrimitive.U32(10000, 0x20000040).U32(10100, 0).U32(10101, 3).Record(10199, {});
    // The text in says is only the beginning of the message. Damaged data that still inflates
    // yields unpredictable numbers, so that case stops before them.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        HRESULT code;
        std::string says;
    } cases[] = {
        {"a wrong signature", Ended(wrongSignature), kHeaderFailure,
         "not a model file: its signature is not \"TUVIK\""},
        {"a wrong file type", Ended(wrongType), kHeaderFailure,
         "not a model file: its file type is 2 (a model's is 1)"},
        {"a newer integer revision", Ended(ModelFile(2, 4)), kHeaderFailure,
         "a newer format (revision 4, this player reads up to 3)"},
        {"a newer float revision", Ended(floatRevision), kHeaderFailure,
         "a newer format (revision 1.1100000143051147, this player reads up to 1.11)"},
        {"a float revision that is no number", Ended(noNumberRevision), kHeaderFailure,
         "a newer format (revision nan, this player reads up to 1.11)"},
        {"a kind neither primitive nor mesh", Ended(ModelFile().U32(10000, 4)), kHeaderFailure,
         "the model kind 0x00000004 is neither a primitive nor a mesh"},
        {"a primitive of the refused kind", Ended(refusedPrimitive), E_FAIL,
         "the primitive kind 0x20000040 cannot be built"},
        {"vertices that carry nothing", RecordFile(2, IntegerRevision3, 2, 0x00, 6, kSquare).Bytes(), kMeshFailure,
         "the mesh has no vertex positions"},
        {"a stream that does not inflate", BlockFile(badHeader), kMeshFailure,
         "the compressed mesh data is damaged (zlib: incorrect header check)"},
        {"a stream that inflates to nonsense", BlockFile(Corrupted(MeshBlock(TriangleMeshData(0x110), 0x110))),
         kMeshFailure, "the mesh data states "},
        {"a stream cut short", BlockFile(WithBlockSize(cutShort, static_cast<uint32_t>(cutShort.size()))),
         kMeshFailure, "the compressed mesh data ends early"},
        {"an index past the vertices", BlockFile(MeshBlock(TriangleMeshData(0x110, 3), 0x110)), kMeshFailure,
         "a triangle names vertex 3 of a mesh of 3 vertices"},
        {"a subset past the triangles", BlockFile(MeshBlock(TriangleMeshData(0x110), 0x110), 2), kMeshFailure,
         "a subset reaches past the mesh's triangles (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelUnderTest target;
        try {
            ReadInto(c.bytes, target.adapter);
            // Reached only when reading raised nothing. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "read";
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetCode(), c.code);
            const std::string message = Utf16ToUtf8Lossy(error.GetMessage());
            EXPECT_TRUE(message.starts_with(c.says)) << message;
        }
    }
}

// Where the file is cut decides the kind of error. Within the first 50 bytes the stream's own
// exception comes through unchanged, while a file short of its last 8 bytes has entered the mesh
// part and fails with the mesh code.
TEST(QVMMalformed, TruncatedFilesFailAsStreamErrors)
{
    auto model = SquareModel();
    CModelAdapter source(model.get());
    const std::vector<uint8_t> bytes = Written(source);
    for (size_t size : {size_t{0}, size_t{10}, size_t{40}, size_t{50}}) {
        ModelUnderTest target;
        EXPECT_THROW(ReadInto(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size)),
                              target.adapter),
                     CIOException)
            << size;
    }
    ModelUnderTest target;
    EXPECT_TRUE(RaisesQVException(
        [&] { ReadInto(std::vector<uint8_t>(bytes.begin(), bytes.end() - 8), target.adapter); }, kMeshFailure,
        kSource));
}

// A block is read as it arrives when the flags already ask for it, and kept
// otherwise; either way the flags as they stand at the end decide, and only
// the last block counts, broken or not.
TEST(QVMMesh, TheLastBlockCountsWhateverTheOrderOfItsRecords)
{
    const std::vector<uint8_t> good = MeshBlock(TriangleMeshData(0x110), 0x110);
    // Differs from the good block only inside the stream; size, version and flags still pass.
    const std::vector<uint8_t> broken = Corrupted(good);
    auto file = [](const std::vector<std::vector<uint8_t>>& blocks, bool flagsFirst) {
        PresentationFileBuilder f = ModelFile();
        f.U32(10000, 0x10000001);
        // With the flags first, the reader knows on arrival that a block is wanted. With the flags
        // last, it must keep the block until they come. The blocks themselves are the same in both
        // orders.
        if (flagsFirst)
            f.U32(10200, 3);
        for (const std::vector<uint8_t>& block : blocks)
            f.Record(10204, block);
        if (!flagsFirst)
            f.U32(10200, 3);
        f.Record(10299, {}).Record(3999, {});
        return f.Bytes();
    };
    for (bool flagsFirst : {true, false}) {
        ModelUnderTest target;
        // The broken block is replaced by a good one, so its error must be held back and
        // forgotten. In the reverse order below, the good block must not rescue the file.
        EXPECT_EQ(ReadInto(file({broken, good}, flagsFirst), target.adapter), S_OK) << flagsFirst;
        const ModelMeshData& mesh = target.model->GetModelBuffer().GetMesh();
        ASSERT_EQ(mesh.VertexCount(), 3) << flagsFirst;
        EXPECT_EQ(mesh.IndexCount(), 3) << flagsFirst;
        EXPECT_EQ(mesh.Vertices[2].Position, Vector3(0, 1, 0)) << flagsFirst;
        EXPECT_EQ(mesh.Vertices[2].Normal, Vector3(0, 0, 1)) << flagsFirst;
        // The box must cover the mesh of the accepted block: the triangle's corners reach 1 in x
        // and y and stay at 0 in z.
        EXPECT_EQ(target.model->GetDisplayEntry(0).box.GetMax(), Vector3(1, 1, 0)) << flagsFirst;

        ModelUnderTest failing;
        EXPECT_TRUE(RaisesQVException([&] { ReadInto(file({good, broken}, flagsFirst), failing.adapter); },
                                      kMeshFailure, kSource))
            << flagsFirst;
    }
}

// Only whole triangles are committed: a block's index count that is not a
// multiple of three drops the rest, as a count of triangles would.
TEST(QVMMesh, ABlockCommitsWholeTrianglesOnly)
{
    Payload data;
    // Ten bytes are five indices. The first three form the triangle 0, 1, 2, and the remaining 2
    // and 1 are dropped. All of them name existing vertices, so the range check is not what
    // removes them.
    data.U32(10).U16(0).U16(1).U16(2).U16(2).U16(1).U32(36);
    for (float p : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        data.F32(p);
    ModelUnderTest target;
    EXPECT_EQ(ReadInto(BlockFile(MeshBlock(data.bytes, 0x1)), target.adapter), S_OK);
    const ModelMeshData& mesh = target.model->GetModelBuffer().GetMesh();
    EXPECT_EQ(mesh.IndexCount(), 3);
    EXPECT_EQ(mesh.VertexCount(), 3);
}

TEST(QVMArguments, NullsAndOtherComponentsAreRefused)
{
    QVMInterpreter interpreter;
    ModelUnderTest target;
    // A valid adapter of another component type has to be refused with the same code as a null
    // one, since the interpreter can only fill a model.
    auto light = MakeComponent<CLight>(kTypeLight);
    CLightAdapter lightAdapter(light.get());
    // The file and both streams are usable, so each refusal below comes from the argument that is
    // wrong and not from the data.
    const std::vector<uint8_t> bytes = ModelFile().Record(3999, {}).Bytes();
    BufferedMemoryReader memory;
    memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DataInputStream input(&memory);
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Read(nullptr, nullptr, nullptr, &target.adapter, nullptr); },
                                  kNullArgument, kSource));
    EXPECT_TRUE(
        RaisesQVException([&] { interpreter.Read(&input, nullptr, nullptr, nullptr, nullptr); }, kNullArgument, kSource));
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Read(&input, nullptr, nullptr, &lightAdapter, nullptr); },
                                  kNullArgument, kSource));
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Write(nullptr, nullptr, &target.adapter, nullptr); },
                                  kNullArgument, kSource));
    EXPECT_TRUE(
        RaisesQVException([&] { interpreter.Write(&output, nullptr, nullptr, nullptr); }, kNullArgument, kSource));
}

TEST(QVMArguments, APrimitiveWithoutItsParameterBlockIsNotWritten)
{
    ModelUnderTest target;
    // The source names a primitive kind but comes with zero bytes and no pointer. A primitive is
    // written from its parameters alone, so there is nothing to store and writing must raise the
    // write code.
    target.model->SetSource(0x20000001, 0, nullptr);
    target.model->Commit();
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    EXPECT_TRUE(RaisesQVException([&] { QVMInterpreter().Write(&output, nullptr, &target.adapter, nullptr); },
                                  kWriteFailure, kSource));
}
} // namespace
