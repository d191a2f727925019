sinkhole_fuzz_target(png engine)
