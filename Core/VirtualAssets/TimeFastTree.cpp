#include "Core/VirtualAssets/TimeFastTree.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ClientMode.h"
#include "Core/VirtualAssets/VTimeAspect.h"

namespace {
// In client mode a held time base follows its clock, which the host sets.
int32_t OwnTime(VTimeAspect& node, int32_t frameTime)
{
    if (IsClientMode() && node.FollowsClock())
        return node.GetClockTime();
    return node.ComputeLocalTime(frameTime);
}
} // namespace

bool TimeFastTree::Update(int32_t frameTime, std::vector<VTimeAspect*>& collected)
{
    auto* root = dynamic_cast<VTimeAspect*>(Root());
    if (!root)
        ThrowQVException(u"Core\\VirtualAssets\\TimeFastTree", __LINE__, E_FAIL);
    const int32_t rootTime = OwnTime(*root, frameTime);
    return Propagate(frameTime, rootTime, root, collected);
}

bool TimeFastTree::Propagate(int32_t frameTime, int32_t parentTime, VTimeAspect* node,
                             std::vector<VTimeAspect*>& collected)
{
    bool visit = node->IsActiveAt(parentTime);
    int32_t localTime = parentTime;
    if (node->HasOwnTimeBase()) {
        localTime = OwnTime(*node, frameTime);
    } else {
        node->SetParentTime(parentTime);
    }
    if (node->WantsFrameCallback() && collect_)
        collected.push_back(node);
    if (visit) {
        for (int32_t i = 0; i < node->GetChildCount(); ++i) {
            FastTreeNode* at = node->GetChild(i);
            if (VTimeAspect* child = at ? at->AsTimeAspect() : nullptr)
                visit = Propagate(frameTime, localTime, child, collected) || visit;
        }
    }
    return visit;
}
