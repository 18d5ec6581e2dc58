#pragma once
// The vertex manager's records of its meshes by mesh id, in one flat array
// (open addressing, linear probing): the render pass looks a record up for
// every model it draws, and a lookup that lands on one line of one array,
// which the pass can ask for ahead, costs far less than a hashed node
// scattered on the heap. Mesh ids come from a counter, so consecutive ids
// take consecutive slots.
#include <cstddef>
#include <cstdint>
#include <vector>

class ModelMeshData;

struct MeshRecord {
    const ModelMeshData* mesh = nullptr;
    int32_t indexBuffer = -1;
    int32_t indexCount = 0;
    int32_t vertexBuffer = -1;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    // The vertices its place in the vertex buffer holds.
    int32_t vertexRoom = 0;
    // The mesh's revision its buffers hold.
    uint32_t revision = 0;
    // Where its indices lie among GL's element buffers (0: none), copied
    // from the index buffer so that a draw reads the record alone.
    uint32_t indexPage = 0;
    int32_t indexPageFirst = 0;
};

class MeshRecordTable {
public:
    // Null when the id has no record. Pointers stay valid until the next
    // Insert or Erase.
    MeshRecord* Find(int32_t meshId);
    const MeshRecord* Find(int32_t meshId) const;
    // Adds the record, or replaces the one the id has.
    MeshRecord& Insert(int32_t meshId, const MeshRecord& record);
    void Erase(int32_t meshId);
    // Asks for the line where a lookup of the id starts (inlined, as every
    // hint-only function: see Core/Utility/Prefetch.h).
    [[gnu::always_inline]] void Prefetch(int32_t meshId) const noexcept
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[Home(meshId)]);
    }
    int32_t Size() const { return size_; }
    template <typename Visit>
    void ForEach(Visit visit)
    {
        for (Slot& slot : slots_) {
            if (slot.used)
                visit(slot.record);
        }
    }

private:
    struct Slot {
        int32_t meshId = 0;
        bool used = false;
        MeshRecord record;
    };

    std::size_t Home(int32_t meshId) const { return static_cast<uint32_t>(meshId) & (slots_.size() - 1); }
    // The slot of the id, or the free slot where it would go; the table
    // must have slots.
    std::size_t Probe(int32_t meshId) const;
    void Grow();

    std::vector<Slot> slots_;
    int32_t size_ = 0;
};
