// A photo out of the game's own folder into the device's gallery: the activity's
// savePhoto(path, name) (SparkleSpaActivity, Java) copies the file into MediaStore's Pictures
// under "Sparkle Spa" and answers whether it could. Called on the game thread; the JNI
// environment is SDL's (attached to that thread), the activity object SDL's too: a class of the
// app cannot be looked up by name from a native thread.
//
// Needs the NDK (jni.h, SDL's Android build); README.md says how it is built.

#include <jni.h>

#include <SDL_system.h>

#include "engine/base/Log.h"
#include "platform/Platform.h"

namespace engine::platform {

namespace {

class AndroidPhotoExport : public PhotoExport {
 public:
  bool exportPhoto(const std::filesystem::path& photo, const std::string& name) override {
    JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) {
      Log::warning("photo: not saved: no activity");
      return false;
    }
    bool saved = false;
    jclass type = env->GetObjectClass(activity);
    jmethodID save = env->GetMethodID(type, "savePhoto", "(Ljava/lang/String;Ljava/lang/String;)Z");
    if (save) {
      jstring path = env->NewStringUTF(photo.string().c_str());
      jstring title = env->NewStringUTF(name.c_str());
      saved = env->CallBooleanMethod(activity, save, path, title) == JNI_TRUE;
      env->DeleteLocalRef(title);
      env->DeleteLocalRef(path);
    }
    if (env->ExceptionCheck()) {  // never left pending: the next JNI call would abort
      env->ExceptionClear();
      saved = false;
    }
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(activity);
    if (saved)
      Log::info("photo: saved to the gallery as " + name);
    else
      Log::warning("photo: not saved: the gallery did not take " + photo.string());
    return saved;
  }
};

}  // namespace

std::unique_ptr<PhotoExport> makeSystemPhotoExport(const std::filesystem::path&) {
  return std::make_unique<AndroidPhotoExport>();
}

}  // namespace engine::platform
