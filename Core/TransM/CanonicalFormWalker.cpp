/*
 * Turns a node tree into writer calls by recursing from the root. The converter supplies the tags,
 * and a node's children are written between its begin and end calls, so the nesting in the file
 * mirrors the tree.
 */
#include "Core/TransM/CanonicalFormWalker.h"

#include "Core/TransM/CFBase.h"
#include "Core/TransM/QXWriter.h"
#include "Core/TransM/TagConverter.h"

CanonicalFormWalker::CanonicalFormWalker(QXWriter& writer, const TagConverter& converter)
    : writer_(writer), converter_(converter)
{
}

void CanonicalFormWalker::Walk(CFBase& root)
{
    writer_.WriteHeader();
    WriteNode(root);
}

// Recursion is bounded: the writer refuses to nest deeper than the format allows.
void CanonicalFormWalker::WriteNode(CFBase& node)
{
    int32_t childCount = 0;
    node.GetChildCount(&childCount);
    // The count goes out ahead of the children, so it must match what the last loop writes;
    // property elements are not part of it.
    writer_.BeginElementWithCount(converter_.ElementToTag(node.GetType()), childCount);

    int32_t attributeCount = 0;
    node.GetAttributeCount(&attributeCount);
    for (int32_t i = 0; i < attributeCount; ++i) {
        int32_t id = 0;
        const DataValueRef& value = node.GetAttributeAt(i, id);
        writer_.WriteValue(converter_.AttributeToTag(id), value);
    }

    int32_t parameterCount = 0;
    node.GetParameterCount(&parameterCount);
    for (int32_t i = 0; i < parameterCount; ++i) {
        WideString name;
        const CBVSParam& parameter = node.GetParameterAt(i, name);
        writer_.BeginElement(kTagProperty);
        writer_.WriteString(kTagPropertyName, name);
        // Just the text is stored, not the parameter's type; CanonicalFormBuilder reads it back as
        // a string parameter.
        writer_.WriteString(kTagPropertyValue, parameter.ValueToText());
        writer_.EndElement();
    }

    for (int32_t i = 0; i < childCount; ++i)
        WriteNode(*node.GetChild(i));
    writer_.EndElement();
}
