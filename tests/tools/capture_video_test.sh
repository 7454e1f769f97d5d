#!/usr/bin/env bash
# qrb42m-capture --video end to end: a short run through every mode with the
# music switched off and on, checked against the PNG frames and audio.wav of the
# same run, played in headless Chromium, and the failures of ffmpeg reported.
# Usage: capture_video_test.sh path/to/qrb42m-capture path/to/qrb42.nfo
set -uo pipefail
capture="$(realpath "$1")"
nfo="$(realpath "$2")"
source "$(dirname "$0")/../support/checks.sh"
cd "$work"
cp "$nfo" qrb42.nfo

frames=250
# Frame pairs (n, n+1): each video frame must match its own PNG better than its neighbour's.
png_frames=20,21,70,71,140,141,230,231
"$capture" --frames "$frames" --keys 40:M,90:M,120:F3,180:F3,200:type=vexil \
  --png-frames "$png_frames" --video run.mp4 --out run >run.log 2>&1 || fail "capture exited $?: $(cat run.log)"
[ -s run.mp4 ] || { fail "no video written"; cat run.log; exit 1; }

# What the file is: H.264 High in yuv420p at the show's 62.5 frames a second, AAC stereo.
streams="$(ffprobe -v error -show_entries stream=codec_name,profile,pix_fmt,width,height,r_frame_rate,nb_frames,sample_rate,channels -of compact=p=0:nk=0 run.mp4)"
expected_streams="codec_name=h264|profile=High|width=1024|height=768|pix_fmt=yuv420p|r_frame_rate=125/2|nb_frames=$frames
codec_name=aac|profile=LC|sample_rate=44100|channels=2|r_frame_rate=0/0|nb_frames="
[ "$(echo "$streams" | sed 's/nb_frames=[0-9]*$/&/' | sed '2s/nb_frames=[0-9]*/nb_frames=/')" = "$expected_streams" ] ||
  fail "streams are: $streams"

# Peak signal-to-noise ratio in dB between two pictures, as ffmpeg measures it.
psnr() {
  ffmpeg -v info -i "$1" -i "$2" -lavfi '[0]format=rgb24[a];[1]format=rgb24[b];[a][b]psnr' -f null - 2>&1 |
    grep -o 'average:[0-9.inf]*' | cut -d: -f2
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a == "inf" || a + 0 >= b + 0) }'; }

IFS=, read -ra chosen <<<"$png_frames"
for ((i = 0; i < ${#chosen[@]}; i += 2)); do
  n="${chosen[i]}"
  # Decoded with the matrix the file is tagged with.
  ffmpeg -v error -y -i run.mp4 -vf "select=eq(n\,$n),scale=in_color_matrix=bt709:in_range=tv" \
    -frames:v 1 -pix_fmt rgb24 "video-$n.png" || fail "cannot decode frame $n"
  own="$(psnr "video-$n.png" "$(printf 'run/frame-%05d.png' "$n")")"
  next="$(psnr "video-$n.png" "$(printf 'run/frame-%05d.png' $((n + 1)))")"
  at_least "$own" 32 || fail "video frame $n is $own dB from its PNG"
  at_least "$own" "$(awk -v x="$next" 'BEGIN { print x + 2 }')" ||
    fail "video frame $n is $own dB from its PNG but $next dB from the next one"
done

# The sound: audio.wav holds 705.6 frames of sound per frame of show, silence
# included, and the video's sound is the same within what AAC loses.
wav_frames="$(soxi -s run/audio.wav)"
expected_frames=$((frames * 7056 / 10))
[ $((expected_frames - wav_frames)) -ge 0 ] && [ $((expected_frames - wav_frames)) -le 2 ] ||
  fail "audio.wav holds $wav_frames frames for $frames frames of show"
rms() { sox "$@" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
max_amplitude() { sox "$1" -n "${@:2}" stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'; }
# M on frame 40 stops the music after that frame, M on 90 starts it after that one.
[ "$(max_amplitude run/audio.wav trim $((42 * 7056 / 10))s =$((90 * 7056 / 10))s)" = "0.000000" ] ||
  fail "the music-off span of audio.wav is not silent"
ffmpeg -v error -y -i run.mp4 -map 0:a -c:a pcm_s16le decoded.wav || fail "cannot decode the sound"
sox decoded.wav decoded-cut.wav trim 0 "${wav_frames}s"
signal="$(rms run/audio.wav)"
residue="$(rms -m -v 1 run/audio.wav -v -1 decoded-cut.wav)"
awk -v r="$residue" -v s="$signal" 'BEGIN { exit !(s > 0.01 && r < 0.2 * s) }' ||
  fail "the video's sound differs from audio.wav by RMS $residue (signal $signal)"

# Played in a browser: the page seeks into the video and reports what it decoded.
cat >play.html <<'HTML'
<!doctype html><html><body><video id="v" muted preload="auto" src="run.mp4"></video><pre id="out"></pre>
<script>
const v = document.getElementById('v');
let result = '';
v.addEventListener('error', () => { result = 'error ' + v.error.code; });
v.addEventListener('loadeddata', () => { v.currentTime = 3.2; });
v.addEventListener('seeked', () => { result = 'seeked ' + v.currentTime.toFixed(1) + ' ' + v.videoWidth + 'x' +
                                       v.videoHeight + ' ' + v.duration.toFixed(1); });
// The clock of a headless page with a time budget is virtual, but the decoder runs
// in real time: burn some real time between timer turns until it has answered.
let rounds = 0;
function wait() {
  let x = 0;
  for (let i = 0; i < 2e7; ++i) x += i;
  if (result || ++rounds > 400) { document.getElementById('out').textContent = result || 'no answer'; return; }
  setTimeout(wait, 10);
}
setTimeout(wait, 10);
</script></body></html>
HTML
played="$(timeout 90 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" \
  --virtual-time-budget=60000 --dump-dom "file://$work/play.html" 2>/dev/null | grep -o '<pre id="out">[^<]*')"
[ "$played" = '<pre id="out">seeked 3.2 1024x768 4.0' ] || fail "Chromium says: $played"

# Without ffmpeg, or when it fails, the capture says so and leaves no video.
PATH=/nonexistent "$capture" --frames 5 --video missing.mp4 --out missing >missing.log 2>&1 && fail "ran without ffmpeg"
grep -q "cannot start ffmpeg" missing.log || fail "no word on the missing ffmpeg: $(cat missing.log)"
[ -e missing.mp4 ] && fail "a video was left without ffmpeg"
"$capture" --frames 30 --video nowhere/bad.mp4 --out bad >bad.log 2>&1 && fail "a video into a missing folder was accepted"
grep -q "ffmpeg failed" bad.log || fail "no word on ffmpeg failing: $(cat bad.log)"

finish_checks
