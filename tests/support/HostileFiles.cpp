/*
 * Builds presentation files in memory from a small description of templates, instances, links and
 * time contexts. Each public case fills a Document and passes it to Write, which alone decides the
 * order of the chunks. The templates come from a callback that runs while the root scene's
 * template is still open, so rootTemplateChildren has to equal the number of objects the callback
 * puts directly there. Structure arises in two ways: by nesting chunks, and by repeating an id
 * that stands elsewhere in the file.
 */
#include "tests/support/HostileFiles.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/PresentationFileBuilder.h"

#include <algorithm>
#include <functional>
#include <string>

namespace hostile {
namespace {
namespace f = fixture;

// Fixed ids through which templates, library and contexts refer to one another. They stay far
// below 998, the lowest id a case takes for an object of its own.
constexpr uint32_t kGroupTemplate = 1;
constexpr uint32_t kBehaviorTemplate = 2;
constexpr uint32_t kBehaviorItem = 3;
constexpr uint32_t kRootContext = 4;
constexpr uint32_t kLayerTemplate = 5;
// Ids of the case's own objects start here.
constexpr uint32_t kFirstId = 1000;

// Ids from small numbers, as the tests name them.
Guid Id(uint32_t n) { return Guid(n, 0, 0, 0); }
// All bits are set, so no Id(n) can equal it: those leave the last three parts zero.
Guid RootId() { return Guid(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF); }

// Leaves the object's chunk open: the caller adds fields and children and then calls End.
// `children` is only the announced count, and nothing here compares it with what follows.
void Object(PresentationFileBuilder& file, uint32_t children, uint32_t typeCode, const Guid& id)
{
    file.Begin(f::kObject, children).Long(f::kTypeCode, static_cast<int32_t>(typeCode)).Id(f::kObjectId, id);
}

// An object placed in a context: its own id, the template it is made from and its type.
struct Instance {
    Guid id;
    Guid source;
    uint32_t typeCode;
};

// Hangs one instance below another. Both ids name instances, though the root scene's instance has
// the same id as its template.
struct InstanceLink {
    Guid child;
    Guid parent;
    uint32_t typeCode;
};

// A time context: its owner, the instances it places and its links.
struct Context {
    Guid id;
    Guid owner;
    std::vector<Instance> instances;
    std::vector<InstanceLink> links;
};

// The case writes its templates below the root scene's template (it says
// how many it puts there) after the layer template every file has; the
// document adds the time contexts and a library holding embedded behaviors.
struct Document {
    // Leaves out the layer template, for which Write adds 1.
    uint32_t rootTemplateChildren = 0;
    std::function<void(PresentationFileBuilder&)> templates;
    std::vector<Context> contexts;
    std::vector<uint32_t> behaviorItems;
    // The program of every embedded behavior.
    std::string behaviorScript = "go();";
    // The count the component list claims; Write puts one object there, the root scene, whatever
    // this says.
    uint32_t announcedComponents = 1;
};

std::vector<uint8_t> Write(const Document& document)
{
    PresentationFileBuilder file(PresentationFileBuilder::Ids::Inline);
    file.Header();
    // The three announced children are the component section, the time context list and the
    // library, in that order.
    file.Begin(f::kDocument, 3).U16(f::kFormatMarker, u'1').Text(f::kName, u"Hostile");
    file.Begin(f::kComponentSection, 1).Begin(f::kComponentTree, 1).Begin(f::kList, document.announcedComponents);
    Object(file, document.rootTemplateChildren + 1, kTypeScene, RootId());
    Object(file, 0, kTypeLayer, Id(kLayerTemplate));
    file.End();
    if (document.templates)
        document.templates(file);
    // Closes the root scene, the list, the tree and the section. The document stays open until the
    // last End of the function.
    file.End().End().End().End();

    file.Begin(f::kTimeContextList, static_cast<uint32_t>(document.contexts.size()));
    for (const Context& context : document.contexts) {
        // The two children are the instance list and the link list, both written even when they
        // are empty.
        file.Begin(f::kTimeContext, 2).Id(f::kObjectId, context.id).Id(f::kTimeOwnerId, context.owner);
        file.Long(f::kStartTime, 0).Long(f::kEndTime, 100000);
        file.Begin(f::kList, static_cast<uint32_t>(context.instances.size()));
        for (const Instance& instance : context.instances)
            file.ObjectState(instance.id, instance.source, instance.typeCode);
        file.End();
        file.Begin(f::kLinkList, static_cast<uint32_t>(context.links.size()));
        for (const InstanceLink& link : context.links)
            file.ObjectLink(link.child, link.parent, link.typeCode);
        file.End().End();
    }
    file.End();

    file.Begin(f::kLibrary, static_cast<uint32_t>(document.behaviorItems.size()));
    for (uint32_t item : document.behaviorItems) {
        file.Begin(f::kLibraryItem, 0).Long(f::kTypeCode, static_cast<int32_t>(kTypeBehavior)).Id(f::kObjectId, Id(item));
        // CDATA lets a script use < and & as they are, but it must not contain the sequence that
        // ends the section. Items differ only in their ids, since they share the document's
        // script.
        const std::string behavior = "<?xml version=\"1.0\"?><BEHAVIOR NAME=\"B\" VERSION=\"1\">"
                                     "<HEADER/><SCRIPT><![CDATA[" +
                                     document.behaviorScript + "]]></SCRIPT></BEHAVIOR>";
        file.Blob(f::kEmbeddedData, PlainBehaviorFile(behavior.c_str())).End();
    }
    file.End().End();
    return file.Bytes();
}

// The root context with the root scene's instance and the given instances.
Context RootContext(std::vector<Instance> instances = {}, std::vector<InstanceLink> links = {})
{
    Context context{Id(kRootContext), RootId(), std::move(instances), std::move(links)};
    // The root scene goes in first and is its own source, so callers list only what lies below it.
    context.instances.insert(context.instances.begin(), Instance{RootId(), RootId(), kTypeScene});
    return context;
}

// Only layers go straight below the scene.
Instance LayerInstance(const Guid& id) { return {id, Id(kLayerTemplate), kTypeLayer}; }

// One instance of the group template `source` in a layer.
Context OneInstanceOf(const Guid& source)
{
    // Layer 998 and group 999 lie just under the case's templates, which count up from 1000, so
    // the ids cannot meet.
    const Guid layer = Id(kFirstId - 2);
    const Guid instance = Id(kFirstId - 1);
    return RootContext({{layer, Id(kLayerTemplate), kTypeLayer}, {instance, source, kTypeGroup}},
                       {{layer, RootId(), kTypeLayer}, {instance, layer, kTypeGroup}});
}
} // namespace

// The ids nest as 1000 > 1001 > 1000, or as 1000 > 1000 with selfLoop. The innermost object has no
// children of its own and only repeats the id of a template still open around it, so the chunks
// end while the ids go round.
std::vector<uint8_t> TemplateCycle(bool selfLoop)
{
    Document document;
    document.rootTemplateChildren = 1;
    const Guid first = Id(kFirstId);
    const Guid second = Id(kFirstId + 1);
    document.templates = [&](PresentationFileBuilder& file) {
        Object(file, 1, kTypeGroup, first);
        if (selfLoop) {
            Object(file, 0, kTypeGroup, first);
            file.End();
        } else {
            Object(file, 1, kTypeGroup, second);
            Object(file, 0, kTypeGroup, first);
            file.End().End();
        }
        file.End();
    };
    document.contexts.push_back(OneInstanceOf(first));
    return Write(document);
}

// With 3 levels the ids are 1000 and 1001, then 1002 and 1003, then 1004 and 1005. The file grows
// by four objects a level, 10 for these three, while the paths double with each one. `levels` must
// be at least 1, because the recursion stops only where level + 1 equals it.
std::vector<uint8_t> TemplateDiamond(uint32_t levels)
{
    // Level i holds templates 2i and 2i+1; the first of a level is written
    // with its whole subtree, the second names the next level's two only.
    const auto node = [](uint32_t level, uint32_t which) { return Id(kFirstId + 2 * level + which); };
    std::function<void(PresentationFileBuilder&, uint32_t)> full = [&](PresentationFileBuilder& file, uint32_t level) {
        const bool last = level + 1 == levels;
        for (uint32_t which = 0; which < 2; ++which) {
            Object(file, last ? 0 : 2, kTypeGroup, node(level, which));
            if (!last && which == 0) {
                full(file, level + 1);
            } else if (!last) {
                // Named by id with no children, since the level's first template already carries
                // the subtree. Writing it out here too would double the file at each level.
                Object(file, 0, kTypeGroup, node(level + 1, 0));
                file.End();
                Object(file, 0, kTypeGroup, node(level + 1, 1));
                file.End();
            }
            file.End();
        }
    };
    Document document;
    document.rootTemplateChildren = 2;
    document.templates = [&](PresentationFileBuilder& file) { full(file, 0); };
    document.contexts.push_back(OneInstanceOf(node(0, 0)));
    return Write(document);
}

// A length of 3 writes the pairs 1000 > 1001, 1001 > 1002 and 1002 > 1003 side by side below the
// scene. The chunks stay shallow, and the depth appears only when the ids are followed from pair
// to pair.
std::vector<uint8_t> TemplateChain(uint32_t length)
{
    Document document;
    document.rootTemplateChildren = length;
    document.templates = [&](PresentationFileBuilder& file) {
        for (uint32_t i = 0; i < length; ++i) {
            Object(file, 1, kTypeGroup, Id(kFirstId + i));
            Object(file, 0, kTypeGroup, Id(kFirstId + i + 1));
            file.End().End();
        }
    };
    document.contexts.push_back(OneInstanceOf(Id(kFirstId)));
    return Write(document);
}

namespace {
// A group template beside the layer template.
Document WithGroupTemplate()
{
    Document document;
    document.rootTemplateChildren = 1;
    document.templates = [](PresentationFileBuilder& file) {
        Object(file, 0, kTypeGroup, Id(kGroupTemplate));
        file.End();
    };
    return document;
}

} // namespace

std::vector<uint8_t> InstanceChain(uint32_t length, bool rootFirst)
{
    Document document = WithGroupTemplate();
    Context context = RootContext();
    for (uint32_t i = 0; i < length; ++i) {
        const Guid id = Id(kFirstId + i);
        // The first instance is a layer because it hangs from the scene; the later ones are
        // groups, each below its predecessor.
        context.instances.push_back(i == 0 ? LayerInstance(id) : Instance{id, Id(kGroupTemplate), kTypeGroup});
        context.links.push_back({id, i == 0 ? RootId() : Id(kFirstId + i - 1), kTypeGroup});
    }
    // Only the links are turned round, not the instances. For a length of 3 they then run 1002
    // under 1001, 1001 under 1000, 1000 under the scene, so a link names a parent that is not yet
    // linked itself.
    if (!rootFirst)
        std::reverse(context.links.begin(), context.links.end());
    document.contexts.push_back(std::move(context));
    return Write(document);
}

std::vector<uint8_t> Siblings(uint32_t count)
{
    // The lambda captures nothing, so it converts to the plain function pointer the other overload
    // takes.
    return Siblings(count, [](uint32_t n) { return Id(kFirstId + n); });
}

std::vector<uint8_t> Siblings(uint32_t count, Guid (*idOf)(uint32_t n))
{
    Document document = WithGroupTemplate();
    Context context = RootContext();
    for (uint32_t i = 0; i < count; ++i) {
        const Guid id = idOf(i);
        // Made from the layer template rather than the group one, because these instances hang
        // straight below the scene.
        context.instances.push_back(LayerInstance(id));
        context.links.push_back({id, RootId(), kTypeLayer});
    }
    document.contexts.push_back(std::move(context));
    return Write(document);
}

namespace {
// Layer 999 goes below the scene, and the groups from 1000 up are all linked to that layer. A
// count of 0 leaves the layer empty.
Context LayerOfGroups(uint32_t count)
{
    const Guid layer = Id(kFirstId - 1);
    Context context = RootContext({LayerInstance(layer)}, {{layer, RootId(), kTypeLayer}});
    for (uint32_t i = 0; i < count; ++i) {
        const Guid id = Id(kFirstId + i);
        context.instances.push_back({id, Id(kGroupTemplate), kTypeGroup});
        context.links.push_back({id, layer, kTypeGroup});
    }
    return context;
}
} // namespace

std::vector<uint8_t> GroupsInOneLayer(uint32_t count)
{
    Document document = WithGroupTemplate();
    document.contexts.push_back(LayerOfGroups(count));
    return Write(document);
}

std::vector<uint8_t> GroupsInOneLayerWithBehavior(uint32_t count, const std::string& script)
{
    Document document;
    document.rootTemplateChildren = 2;
    document.templates = [](PresentationFileBuilder& file) {
        Object(file, 0, kTypeGroup, Id(kGroupTemplate));
        file.End();
        Object(file, 0, kTypeBehavior, Id(kBehaviorTemplate));
        // The data id ties the template to the library item of that id, and through it to the
        // script.
        file.Id(f::kDataId, Id(kBehaviorItem)).End();
    };
    Context context = LayerOfGroups(count);
    // Takes 998, as LayerOfGroups already uses 999 for its layer.
    const Guid behavior = Id(kFirstId - 2);
    context.instances.push_back({behavior, Id(kBehaviorTemplate), kTypeBehavior});
    context.links.push_back({behavior, RootId(), kTypeBehavior});
    document.contexts.push_back(std::move(context));
    document.behaviorItems.push_back(kBehaviorItem);
    document.behaviorScript = script;
    return Write(document);
}

// However large the count, the instances name one template, and that template names one library
// item. Only the instance and link lists grow, and the script stays the Document's default.
std::vector<uint8_t> SharedBehaviors(uint32_t count)
{
    Document document;
    document.rootTemplateChildren = 1;
    document.templates = [](PresentationFileBuilder& file) {
        Object(file, 0, kTypeBehavior, Id(kBehaviorTemplate));
        file.Id(f::kDataId, Id(kBehaviorItem)).End();
    };
    Context context = RootContext();
    for (uint32_t i = 0; i < count; ++i) {
        const Guid id = Id(kFirstId + i);
        context.instances.push_back({id, Id(kBehaviorTemplate), kTypeBehavior});
        context.links.push_back({id, RootId(), kTypeBehavior});
    }
    document.contexts.push_back(std::move(context));
    document.behaviorItems.push_back(kBehaviorItem);
    return Write(document);
}

// For a length of 3 the root context places 1000, context 10001 owned by 1000 places 1001, and
// context 10002 owned by 1001 places 1002. Every link goes to the root scene, so the instance tree
// stays flat. Lengths 0 and 1 give the same file, and up to a length of 9001 the instance ids stay
// below the context ids.
std::vector<uint8_t> TimeChain(uint32_t length)
{
    Document document = WithGroupTemplate();
    const Guid first = Id(kFirstId);
    document.contexts.push_back(RootContext({LayerInstance(first)}, {{first, RootId(), kTypeLayer}}));
    for (uint32_t i = 1; i < length; ++i) {
        const Guid id = Id(kFirstId + i);
        Context context{Id(kFirstId * 10 + i), Id(kFirstId + i - 1), {}, {}};
        context.instances.push_back(LayerInstance(id));
        context.links.push_back({id, RootId(), kTypeLayer});
        document.contexts.push_back(std::move(context));
    }
    return Write(document);
}

// Apart from the announced count the file is built like Siblings(1), so the count is what a test
// of it exercises.
std::vector<uint8_t> OverAnnouncedList(uint32_t announced)
{
    Document document = WithGroupTemplate();
    document.announcedComponents = announced;
    const Guid instance = Id(kFirstId);
    document.contexts.push_back(RootContext({LayerInstance(instance)}, {{instance, RootId(), kTypeLayer}}));
    return Write(document);
}
} // namespace hostile
