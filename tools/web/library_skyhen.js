// Functions of Emscripten's own script library that SDL's browser audio calls from its inline
// script, which the linker cannot see; naming them as dependencies here keeps them in the page.
mergeInto(LibraryManager.library, {
  skyhen_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  skyhen_sdl_audio_helpers: function () {},
});
