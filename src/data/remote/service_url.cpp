/*
 * Parses the text once, strictly, and refuses first on shape, then on extras, then on plain HTTP,
 * so later checks can count on a valid address with a host.
 */
#include "data/remote/service_url.h"

#include <QHostAddress>
#include <QUrl>

namespace tamvio::data::remote {

ServiceUrl checkedServiceUrl(std::string_view url) {
  const QString text = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
  const QUrl parsed(text, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  const QString host = parsed.host();  // lower case; IPv6 without brackets
  const auto refuse = [&](const char* why) {
    return UnsafeServerUrl(std::string("Refused server address ") + std::string(url) + ": " + why);
  };
  if (!parsed.isValid() || host.isEmpty() || (scheme != "https" && scheme != "http")) {
    throw refuse("not an http(s) address with a host");
  }
  if (!parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment()) {
    throw refuse("credentials, a query or a fragment in the address");
  }
  // A host name gives a null address here, so only literal loopback addresses and the exact name
  // localhost count; no name is looked up.
  const QHostAddress address(host);
  const bool loopback = host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
  if (scheme == "http" && !loopback) throw refuse("plain HTTP is allowed only to this computer");
  // The text is rebuilt from the parsed form, and a path of /api// ends as /api.
  std::string clean = parsed.toString(QUrl::FullyEncoded).toStdString();
  while (!clean.empty() && clean.back() == '/') clean.pop_back();
  return ServiceUrl{clean, loopback};
}

}  // namespace tamvio::data::remote
