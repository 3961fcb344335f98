#include "game/tools/ToolTable.h"

namespace game {

namespace {

using L = ToolLook;

// The body mask is brushed on with the face mask's brush and bowl; the dark circle stick shares
// the lip balm's sound and the leg cream the wrinkle cream's; the black head remover keeps its
// look; the oil shows its open bottle only once it touches an oil area; the towel wipes the
// body mask off and ignores areas of its own name.
// clang-format off
const ToolRow TOOLS[] = {
    {.tag = Utils::FACE_TREATMENT_LIPBAM, .treats = Utils::FACE_TREATMENT_LIPBAM,
     .held = L{"FaceTreatment/LipBamStick"}, .tray = L{"FaceTreatment/Lip Bam"}, .loop = "lipBamSound"},
    {.tag = Utils::FACE_TREATMENT_DARK_CIRCLE_STICK, .treats = Utils::FACE_TREATMENT_DARK_CIRCLE_STICK,
     .held = L{"FaceTreatment/DarkCircleStick"}, .tray = L{"FaceTreatment/DarkCircleStickGrid"},
     .loop = "lipBamSound"},
    {.tag = Utils::FACE_TREATMENT_WRINKLE_CREAM, .treats = Utils::FACE_TREATMENT_WRINKLE_CREAM,
     .held = L{"FaceTreatment/Cream"}, .tray = L{"FaceTreatment/Wrinkles Cream"}, .loop = "wrinkleCream"},
    {.tag = Utils::FACE_TREATMENT_RASH_ICE, .treats = Utils::FACE_TREATMENT_RASH_ICE,
     .held = L{"FaceTreatment/Ice", false}, .heldPose = ToolPose::Ice, .tray = L{"FaceTreatment/Ice Bowl", false},
     .loop = "iceRashSound"},
    {.tag = Utils::FACE_SPA_TWEEZER, .treats = Utils::FACE_SPA_TWEEZER, .held = L{}, .heldPose = ToolPose::Picker,
     .tray = L{}, .loop = "tweezerSound", .sparklesWhileStaying = true},
    {.tag = Utils::FACE_SPA_PIMPLE_REMOVER, .treats = Utils::FACE_SPA_PIMPLE_REMOVER, .held = L{},
     .heldPose = ToolPose::Picker, .tray = L{}, .loop = "pimpleSuckerSound"},
    {.tag = Utils::FACE_SPA_MASK_BRUSH, .treats = Utils::FACE_SPA_MASK_BRUSH, .held = L{"FaceSpa/BrushwithMask"},
     .tray = L{"FaceSpa/Mask Bowl"}, .loop = "maskSound"},
    {.tag = Utils::FACE_SPA_BLACK_HEAD, .treats = Utils::FACE_SPA_BLACK_HEAD, .held = L{}, .tray = L{},
     .touchSound = "noseStrip"},
    {.tag = Utils::LEG_SPA_RAZOR, .treats = Utils::LEG_SPA_RAZOR, .held = L{"LegSpa/Razor"},
     .tray = L{"LegSpa/Razor_Grid"}, .loop = "razorSoundOnHair", .moveLoop = "razorSoundStart",
     .touchSparkles = ToolSparkles::OwnOrFirstChild},
    {.tag = Utils::LEG_SPA_WAX, .treats = Utils::LEG_SPA_WAX, .held = L{"LegSpa/Wax Stick"},
     .tray = L{"LegSpa/Wax Bottle"}, .loop = "waxSound"},
    {.tag = Utils::LEG_SPA_STRIP, .treats = Utils::LEG_SPA_STRIP, .held = L{"LegSpa/Wax Strip"},
     .tray = L{"LegSpa/Strip"}, .touchSound = "stripDrop", .releasePeelsStrips = true},
    {.tag = Utils::LEG_SPA_CREAM, .treats = Utils::LEG_SPA_CREAM, .held = L{"LegSpa/Cream"},
     .tray = L{"LegSpa/CreamGrid"}, .loop = "wrinkleCream"},
    {.tag = Utils::BODY_SPA_MASK, .treats = Utils::BODY_SPA_MASK, .held = L{"FaceSpa/BrushwithMask"},
     .tray = L{"FaceSpa/Mask Bowl"}, .loop = "maskSound"},
    {.tag = Utils::BODY_SPA_TOWEL, .treats = Utils::BODY_SPA_MASK, .held = L{"BodySpa/Towel"},
     .tray = L{"BodySpa/TowelGrid"}, .loop = "towelSound"},
    {.tag = Utils::BODY_SPA_STONES, .treats = Utils::BODY_SPA_STONES, .held = L{"BodySpa/Stone"},
     .tray = L{"BodySpa/StonesGrid"}, .touchSound = "stoneSound", .touchSparkles = ToolSparkles::OwnOrFirstChild,
     .sparklesWhileHeld = true},
    {.tag = Utils::BODY_SPA_OIL, .treats = Utils::BODY_SPA_OIL, .held = L{}, .tray = L{"BodySpa/Oil Bottle"},
     .loop = "oilSound", .touchLook = L{"BodySpa/Bottle"}, .touchSparkles = ToolSparkles::Own, .leaveEnds = true},
};
// clang-format on

}  // namespace

const ToolRow* toolRow(std::string_view tag) {
  for (const ToolRow& row : TOOLS)
    if (tag == row.tag) return &row;
  return nullptr;
}

}  // namespace game
