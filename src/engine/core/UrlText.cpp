/*
 * Turns text into URL parts byte by byte: letters, digits and four marks pass through, and other
 * bytes become a percent sign with two hex digits. The encoders share these two helpers and keep
 * no state; they differ in what they let through.
 */
#include "platform/UrlText.hpp"

namespace swim::url_text {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
// The byte has to be unsigned, so that its high half is an index from 0 to 15: 0xE9 gives %E9.
void appendEncoded(std::string& out, unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}
}  // namespace

std::string percentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (unreserved(c))
            out += static_cast<char>(c);
        else
            appendEncoded(out, c);
    }
    return out;
}

// A space becomes '+', so a real plus has to be encoded: "a b+c" gives "a+b%2Bc".
std::string formEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == ' ')
            out += '+';
        else if (unreserved(c))
            out += static_cast<char>(c);
        else
            appendEncoded(out, c);
    }
    return out;
}

std::string mailtoLink(std::string_view address, std::string_view subject, std::string_view body) {
    // The address keeps its '@'; everything else that could end the address or start a new
    // header ('?', '&', '%', ',') is encoded.
    std::string to;
    for (unsigned char c : address) {
        if (c == '@' || unreserved(c) || c == '+')
            to += static_cast<char>(c);
        else
            appendEncoded(to, c);
    }
    // A mailto link is not form data, so spaces become %20 here rather than '+'.
    return "mailto:" + to + "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

}  // namespace swim::url_text
