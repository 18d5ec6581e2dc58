#pragma once
// The in-memory tree of a presentation or project file. It owns its root and
// through it the whole tree; it checks its arguments, never the tree's shape.
#include "Core/TransM/CFBase.h"

#include <memory>

class CanonicalForm {
public:
    CanonicalForm() = default;
    CanonicalForm(const CanonicalForm&) = delete;
    CanonicalForm& operator=(const CanonicalForm&) = delete;
    virtual ~CanonicalForm() = default;

    static std::unique_ptr<CanonicalForm> Create();

    // The first node made becomes the root; later ones belong to nobody
    // until they are added as a child. Returns 0.
    int32_t CreateElement(int32_t type, CFBase** node);
    void GetRoot(CFBase** node) const;

private:
    std::unique_ptr<CFBase> root_;
};
