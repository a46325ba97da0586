# Playback buffer input, and the producer's side of the same block for the feeding tool.
add_library(ports_playback STATIC
    MemoryMappedPort.cpp
    PlaybackBlock.cpp
    PlaybackProducer.cpp
)
target_link_libraries(ports_playback PUBLIC platform PRIVATE pelmora_warnings)
