#include "Core/VirtualAssets/TextMapPublishable.h"

#include "Core/Utility/PublishableCreator.h"

TUVIK_PUBLISHABLE_ASSIGN(TextMapPublishable, ImagePublishable, TUVIK_TEXTMAP_ATTRIBUTES)

Publishable* TextMapPublishable::Clone() const
{
    auto* copy = new TextMapPublishable;
    copy->Assign(*this);
    return copy;
}

namespace {
// Text maps have a data object only: no attribute table and no virtual asset.
PublishableCreatorOf<TextMapPublishable> g_textMapPublishableCreator(kTypeTextMap);
} // namespace
