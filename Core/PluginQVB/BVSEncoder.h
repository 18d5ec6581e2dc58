#pragma once
// Writes a behavior description as behavior XML in a fixed layout: the
// declaration, BEHAVIOR with the HEADER of PARAM lines, and the SCRIPT with
// the script in a CDATA section; every line ends with CR LF, indents are
// TABs. Attribute texts are escaped, and a "]]>" inside the script is split
// across two CDATA sections, so whatever is written reads back unchanged.
// A text the document cannot carry (a character beyond 8 bits or a control
// character other than TAB, CR and LF) raises 0x8004484D.
#include "Core/PluginQVB/BehaviorDescription.h"

class CComponentFactory;
class OutputSink;
class PublishableFactory;
class ServiceProvider;

class BVSEncoder {
public:
    virtual ~BVSEncoder() = default;

    // Keeps the provider with its publishable and component factories; a
    // null provider or a missing service raises 0x80044844.
    virtual HRESULT Initialize(ServiceProvider* provider);
    virtual HRESULT Uninitialize();

    // 0x80044846 for count 0 or a short write; a null data pointer raises it.
    virtual HRESULT WriteBytes(OutputSink* stream, const void* data, int32_t count);
    // The text one byte per character; 0x80044846 when empty or short.
    virtual HRESULT WriteText(OutputSink* stream, const WideString& text);
    virtual HRESULT Encode(OutputSink* stream, const BehaviorDescription& description);
    virtual HRESULT BuildXml(const BehaviorDescription& description, WideString& text);

    // The script without CR and LF at its start and TAB, CR and LF at its end.
    static void TrimScript(WideString& script);
    // A text as an attribute value: markup characters and the white space
    // that attribute reading would fold become references.
    static WideString EscapeAttribute(const WideString& text);
    // The PARAM element of a parameter; an unknown type raises E_FAIL.
    static WideString FormatParam(const CBVSParam& parameter);

private:
    ServiceProvider* provider_ = nullptr;
    PublishableFactory* publishableFactory_ = nullptr;
    CComponentFactory* componentFactory_ = nullptr;

    static void WriteLine(WideString& text, const WideString& line, int32_t indent);
    static void WriteIndent(WideString& text, int32_t count);
    static void WriteScript(WideString& text, const WideString& script);
    static void WriteParams(WideString& text, int32_t indent, const BehaviorDescription::ParameterMap& params);
};
