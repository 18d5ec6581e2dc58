#pragma once
// Writes a canonical form depth first through a presentation file writer:
// the header, then each element with its attributes in id order, its
// parameters as property elements in name order, then its children.
class CFBase;
class QXWriter;
class TagConverter;

class CanonicalFormWalker {
public:
    CanonicalFormWalker(QXWriter& writer, const TagConverter& converter);
    virtual ~CanonicalFormWalker() = default;

    void Walk(CFBase& root);

private:
    void WriteNode(CFBase& node);

    QXWriter& writer_;
    const TagConverter& converter_;
};
