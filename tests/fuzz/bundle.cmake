sinkhole_fuzz_target(bundle engine)
