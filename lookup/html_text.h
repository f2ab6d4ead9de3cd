// Nodelist text made safe for a web page: decoded from the list's code page,
// control characters shown as their pictures, and escaped for HTML text and
// attributes or for JSON inside a script element.
#pragma once

#include <string>

#include "lookup/codepage.h"

// UTF-8 text escaped for HTML text and attribute values: & < > " '.
std::string HtmlEscape(const std::string& utf8);

// Appends text as HtmlEscape(VisibleText(bytes, codepage)).
void AppendHtmlText(const std::string& bytes, Codepage codepage, std::string* pOut);

// JSON text that goes inside a script element: every <, > and & (which in
// JSON stand only inside strings) written as \u escapes, so that no
// "</script>" or "<!--" can end or change the element.
std::string ScriptSafeJson(const std::string& json);
