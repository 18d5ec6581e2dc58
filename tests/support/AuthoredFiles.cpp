/*
 * Generates a presentation with one layer of random groups and returns both its bytes and the
 * values the groups were given. LayerOfNamedGroups draws all ids and group values from one seeded
 * Randomness, then writes the document in order: templates, time contexts, library. Each group's
 * instance id ties its state and its link in the layer's time context to its template. Child
 * counts are passed when a record is begun, so they have to agree with what is written before its
 * End.
 */
#include "tests/support/AuthoredFiles.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/PresentationFileBuilder.h"

#include <array>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace authored {
namespace {
namespace f = fixture;

// Value tags of the records an authoring tool writes beside the
// structural ones.
constexpr uint16_t kDocumentFlags = 3018;
constexpr uint16_t kPresentationWidth = 3019;
constexpr uint16_t kPresentationHeight = 3020;
constexpr uint16_t kPosition = 5001;
constexpr uint16_t kRotation = 5002;
constexpr uint16_t kScale = 5003;
constexpr uint16_t kOpacity = 7000;

constexpr int32_t kEndOfTime = 100000;

// Words of the names people give parts of a scene, short and long.
constexpr const char16_t* kWords[] = {
    u"Box",    u"Door",   u"left",        u"Window frame", u"Crate",   u"hinge", u"Lamp post",
    u"Tree",   u"upper",  u"Roof tile",   u"Wheel",        u"Handle",  u"back",  u"Imported mesh",
    u"Stairs", u"Pillar", u"second floor", u"Fence",       u"Antenna", u"Chair", u"Shelf",
};

class Randomness {
public:
    explicit Randomness(uint64_t seed) : generator_(seed) {}

    // The bound must not be zero. Plain modulo on the engine's output gives the same numbers with
    // every standard library, which the standard distributions do not promise.
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(generator_() % bound); }
    float Between(float low, float high)
    {
        // There are 2^20 steps from low towards high, with high itself left out: for -500 to 500,
        // a draw of 524288 gives 0.
        return low + (high - low) * static_cast<float>(Below(1u << 20)) / static_cast<float>(1u << 20);
    }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

    // Never the all-zero or all-0xFF ids the format gives a meaning of
    // their own, never one drawn before.
    Guid NewId(IdKind kind)
    {
        // Draws again until the id is neither reserved nor a repeat. The braced list is evaluated
        // left to right, so the four words take their draws in a fixed order.
        for (;;) {
            const uint32_t mask = kind == IdKind::FullWords ? 0xFFFFFFFFu : 0x7FFFu;
            const uint32_t words[4] = {Word() & mask, Word() & mask, Word() & mask, Word() & mask};
            const Guid id(words[0], words[1], words[2], words[3]);
            const bool reserved = id.IsNull() || id == Guid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
            if (!reserved && drawn_.insert({words[0], words[1], words[2], words[3]}).second)
                return id;
        }
    }

    template <typename T>
    void Shuffle(std::vector<T>& items)
    {
        // A Fisher-Yates shuffle from the back: each place gets an item from those not yet placed,
        // possibly the one already there.
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[Below(static_cast<uint32_t>(i))]);
    }

private:
    uint32_t Word() { return static_cast<uint32_t>(generator_() >> 32); }

    std::mt19937_64 generator_;
    std::set<std::array<uint32_t, 4>> drawn_;
};

// One to five words and the group's number, which keeps names apart.
std::u16string NameOf(Randomness& random, uint32_t number)
{
    std::u16string name;
    const uint32_t words = 1 + random.Below(5);
    for (uint32_t i = 0; i < words; ++i) {
        name += kWords[random.Below(std::size(kWords))];
        name += u' ';
    }
    // The number comes last, after a space, as in "Box hinge 12", so two groups with the same
    // words still differ.
    for (const char digit : std::to_string(number))
        name += static_cast<char16_t>(digit);
    return name;
}

// What one group needs in the file. Only `values` goes back to the caller; the ids, turn and scale
// are seen in the bytes alone.
struct GroupRecords {
    Guid templateId;
    Guid instanceId;
    AuthoredGroup values;
    bool turned = false;
    float turn[3] = {0.0f, 0.0f, 0.0f};
    bool scaled = false;
    float scale = 1.0f;
};

// The order of the draws is part of the result: adding, removing or moving one changes everything
// drawn after it for the same seed. The values behind a condition are drawn only when it holds.
GroupRecords NewGroup(Randomness& random, IdKind ids, uint32_t number)
{
    GroupRecords group;
    group.templateId = random.NewId(ids);
    group.instanceId = random.NewId(ids);
    group.values.name = NameOf(random, number);
    for (float& at : group.values.position)
        at = random.Between(-500.0f, 500.0f);
    group.turned = random.OneIn(3);
    if (group.turned) {
        for (float& angle : group.turn)
            angle = random.Between(0.0f, 6.2831853f);
    }
    group.scaled = random.OneIn(4);
    if (group.scaled)
        group.scale = random.Between(0.5f, 2.0f);
    if (random.OneIn(5))
        group.values.opacity = random.Between(10.0f, 100.0f);
    return group;
}

// Leaves the object open so that the caller can add values and children; the caller must End it.
void BeginObject(PresentationFileBuilder& file, uint32_t children, uint32_t typeCode, const Guid& id)
{
    file.Begin(f::kObject, children).Long(f::kTypeCode, static_cast<int32_t>(typeCode)).Id(f::kObjectId, id);
}

// Only the values that differ from a new group's, as a writer of
// differences leaves the rest out.
void WriteGroupTemplate(PresentationFileBuilder& file, const GroupRecords& group)
{
    BeginObject(file, 0, kTypeGroup, group.templateId);
    file.Text(f::kName, group.values.name);
    const float* at = group.values.position;
    file.Vector(kPosition, at[0], at[1], at[2]);
    if (group.turned)
        file.Vector(kRotation, group.turn[0], group.turn[1], group.turn[2]);
    if (group.scaled)
        file.Vector(kScale, group.scale, group.scale, group.scale);
    // The exact comparison works because an opacity that was not drawn is still the default 100,
    // and a drawn one stays below it.
    if (group.values.opacity != 100.0f)
        file.Float(kOpacity, group.values.opacity);
    file.End();
}

// Writes one time context with two children, a list of states and a list of links to the owner. A
// null `rootState` means no root state; otherwise the states outnumber the links by one, as the
// root gets no link. With one layer under the root that makes two states and one link.
void WriteTimeContext(PresentationFileBuilder& file, const Guid& owner,
                      const std::vector<std::pair<Guid, Guid>>& instanceAndSource, uint32_t typeCode,
                      const Guid& rootState)
{
    const bool hasRoot = !rootState.IsNull();
    file.Begin(f::kTimeContext, 2).Id(f::kObjectId, owner).Id(f::kTimeOwnerId, owner);
    file.Long(f::kStartTime, 0).Long(f::kEndTime, kEndOfTime);
    file.Begin(f::kList, static_cast<uint32_t>(instanceAndSource.size()) + (hasRoot ? 1 : 0));
    // The root scene's state names no template.
    if (hasRoot)
        file.ObjectState(rootState, Guid(), kTypeScene);
    for (const auto& [instance, source] : instanceAndSource)
        file.ObjectState(instance, source, typeCode);
    file.End();
    file.Begin(f::kLinkList, static_cast<uint32_t>(instanceAndSource.size()));
    for (const auto& [instance, source] : instanceAndSource)
        file.ObjectLink(instance, owner, typeCode);
    file.End().End();
}
} // namespace

AuthoredLayer LayerOfNamedGroups(const LayerShape& shape)
{
    Randomness random(shape.seed);
    // The all-ones id stands for the root scene; NewId never returns it, so no component can
    // collide with it.
    const Guid root(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const Guid layerTemplate = random.NewId(shape.ids);
    const Guid layerInstance = random.NewId(shape.ids);
    std::vector<GroupRecords> groups;
    groups.reserve(shape.groups);
    for (uint32_t i = 0; i < shape.groups; ++i)
        groups.push_back(NewGroup(random, shape.ids, i + 1));

    PresentationFileBuilder file(shape.ids == IdKind::TableIndexes ? PresentationFileBuilder::Ids::Table
                                                                   : PresentationFileBuilder::Ids::Inline);
    file.Header();
    // The three children are the component section, the time context list and the library.
    file.Begin(f::kDocument, 3).U16(f::kFormatMarker, u'1').Text(f::kName, u"Authored");
    file.Long(kDocumentFlags, 0).Long(kPresentationWidth, 640).Long(kPresentationHeight, 480);

    // With three groups, nesting gives one top template holding three children; the flat layout
    // gives four top templates and a layer with none.
    const uint32_t topTemplates = shape.templatesInsideLayer ? 1 : 1 + shape.groups;
    file.Begin(f::kComponentSection, 1).Begin(f::kComponentTree, 1).Begin(f::kList, topTemplates);
    BeginObject(file, shape.templatesInsideLayer ? shape.groups : 0, kTypeLayer, layerTemplate);
    file.Text(f::kName, u"Layer 1");
    // The layer is closed here for the flat layout, or after the groups for the nested one;
    // exactly one of the two Ends runs.
    if (!shape.templatesInsideLayer)
        file.End();
    for (const GroupRecords& group : groups)
        WriteGroupTemplate(file, group);
    if (shape.templatesInsideLayer)
        file.End();
    file.End().End().End();

    // Pairs are copied out so that shuffling touches only the instances, and `groups` keeps the
    // template order that the result promises.
    std::vector<std::pair<Guid, Guid>> groupInstances;
    for (const GroupRecords& group : groups)
        groupInstances.emplace_back(group.instanceId, group.templateId);
    if (shape.instancesShuffled)
        random.Shuffle(groupInstances);
    // One context places the layer under the root, the other places the groups under the layer's
    // instance rather than its template.
    file.Begin(f::kTimeContextList, 2);
    WriteTimeContext(file, root, {{layerInstance, layerTemplate}}, kTypeLayer, root);
    WriteTimeContext(file, layerInstance, groupInstances, kTypeGroup, Guid());
    file.End();

    file.Begin(f::kLibrary, 0).End();
    file.End();

    AuthoredLayer layer;
    layer.bytes = file.Bytes();
    layer.groups.reserve(groups.size());
    // The values are moved out only now, because writing the templates needed the names.
    for (GroupRecords& group : groups)
        layer.groups.push_back(std::move(group.values));
    return layer;
}
} // namespace authored
