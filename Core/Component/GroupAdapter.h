#pragma once
// The adapter of a group: what interpreters read and write of it.
#include "Core/Component/NodeAdapter.h"

class CGroup;
class Color;

class CGroupAdapter : public CNodeAdapter {
public:
    explicit CGroupAdapter(CGroup* component);

    CGroup* GetGroup() const noexcept { return typed_; }

private:
    CGroup* typed_;
};
