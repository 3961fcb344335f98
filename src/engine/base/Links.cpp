#include "engine/base/Links.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/base/Services.h"

namespace engine {

std::optional<std::string> Links::scheme(std::string_view url) {
  // RFC 3986: a letter, then letters, digits, '+', '-' or '.', then ':'.
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < colon; ++i) {
    // The <cctype> functions take no negative values, and a plain char above 0x7F may be one.
    const auto c = static_cast<unsigned char>(url[i]);
    const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return std::nullopt;
    out += char(std::tolower(c));
  }
  return out;
}

bool Links::allowedScheme(std::string_view url) {
  const auto s = scheme(url);
  return s && (*s == "http" || *s == "https" || *s == "market");
}

bool Links::hasForbiddenCharacter(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) return true;
  }
  return false;
}

void Links::refuse(std::string url, std::string why) {
  refused_.emplace_back(std::move(url), std::move(why));
}

bool Links::storeWebPatternAllowed(std::string_view pattern) {
  // scheme() stops at the first ':' and takes no '{', so "{id}" can never make the scheme.
  const auto s = scheme(pattern);
  return s && (*s == "http" || *s == "https") && !hasForbiddenCharacter(pattern);
}

bool Links::setStoreWebPattern(std::string pattern) {
  // An empty pattern is not a refusal: it clears an earlier one and lets market links out
  // unchanged. The flag has to be worked out before the next line moves the pattern away.
  storeLinksRefused_ = !pattern.empty() && !storeWebPatternAllowed(pattern);
  storeWebPattern_ = storeLinksRefused_ ? std::string() : std::move(pattern);
  return !storeLinksRefused_;
}

void Links::refuseStoreLinks() {
  storeWebPattern_.clear();
  storeLinksRefused_ = true;
}

std::optional<std::string> Links::destination(std::string_view url) const {
  // Text without a valid scheme also lands here and comes back unchanged, so the caller has to
  // check the scheme itself.
  if (scheme(url) != "market") return std::string(url);
  if (storeLinksRefused_) return std::nullopt;
  if (storeWebPattern_.empty()) return std::string(url);
  if (url.substr(0, MARKET_DETAILS.size()) != MARKET_DETAILS) return std::nullopt;
  const std::string_view id = url.substr(MARKET_DETAILS.size());
  if (id.empty()) return std::nullopt;
  std::string out = storeWebPattern_;
  // The search resumes behind the inserted identifier. An identifier that itself contains "{id}"
  // would otherwise be replaced again and again without end.
  for (size_t at = out.find(APP_ID_MARK); at != std::string::npos; at = out.find(APP_ID_MARK, at + id.size()))
    out.replace(at, APP_ID_MARK.size(), id);
  return out;
}

bool Links::open(std::string_view url) {
  const std::string text(url);
  // Control characters have no business in a link, a log line must stay one line, and a
  // character outside printable ASCII can make one address look like another: none is echoed.
  if (hasForbiddenCharacter(text)) {
    Log::warning(
        "link: refused a link with a control character or a character outside printable ASCII: "
        "only http, https and market links leave the game");
    return false;
  }
  for (const auto& [address, why] : refused_)
    if (text == address) {
      Log::warning("link: refused \"" + text + "\": " + why);
      return false;
    }
  if (!allowedScheme(text)) {
    Log::warning("link: refused \"" + text + "\": only http, https and market links leave the game");
    return false;
  }
  const auto target = destination(text);
  if (!target) {
    Log::warning("link: refused \"" + text + "\": no store web page for it");
    return false;
  }
  // What leaves is checked again: a store web page must be a web page, whatever the pattern and
  // the identifier made of it.
  const bool rewritten = *target != text;
  const auto finalScheme = scheme(*target);
  const bool web = finalScheme == "http" || finalScheme == "https";
  if (hasForbiddenCharacter(*target) || !allowedScheme(*target) || (rewritten && !web)) {
    Log::warning("link: refused \"" + text + "\": its store web page is not an http or https address");
    return false;
  }
  if (gate_) {
    Log::info("link: waiting for a grown-up before " + *target);
    gate_->ask(*target, [this, out = *target] { send(out); });
    return true;
  }
  return send(*target);
}

bool Links::send(const std::string& url) {
  Log::info("link: open " + url);
  // The opener is looked up only now, so one set while the link waited at the gate is the one
  // used.
  if (!opener_) {
    Log::warning("link: nothing here opens links; " + url + " stays closed");
    return false;
  }
  return opener_->openUrl(url);
}

}  // namespace engine
