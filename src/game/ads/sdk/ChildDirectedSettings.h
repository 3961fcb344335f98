#pragma once
// What a children's app tells every advertising SDK before its first request: treat the app as
// directed at children, the user as under the age of consent, serve only adverts of the most
// restrictive content rating, and never personalised ones. Set from the build settings when the
// game scene starts the SDKs; the defaults are the safe ones.

#include <string>

namespace game::ads {

struct ChildDirectedSettings {
  bool childDirectedTreatment = true;
  bool underAgeOfConsent = true;
  std::string maxAdContentRating = "G";  // G, PG, T or MA; G is the most restrictive
  bool nonPersonalizedAds = true;

  bool operator==(const ChildDirectedSettings&) const = default;
  // One line for the log, e.g. "child-directed, under age of consent, rating G, non-personalised".
  std::string describe() const {
    return std::string(childDirectedTreatment ? "child-directed" : "not child-directed") +
           (underAgeOfConsent ? ", under age of consent" : ", of age") + ", rating " + maxAdContentRating +
           (nonPersonalizedAds ? ", non-personalised" : ", personalised");
  }
};

}  // namespace game::ads
