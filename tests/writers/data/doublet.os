[Common]
Name=Cemented achromat
MonochromeSystem=0
LambdaW=0.5875618
Lambda=0.4861327,0.5875618,0.6562725
Weight=1,1,1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=5
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=44.78; Glass="n-bk7_schott"; Dx=6; DextY=25; }
{ R=-44.78; Glass="f2_schott"; Dx=2.5; DextY=25; }
{ R=-810.6; Glass=""; Dx=93.4366; DextY=25; }
{ R=0; Glass=""; DextY=40; }

[Remark]
Cemented achromat designed for this project from the thin-lens achromat
condition with N-BK7 and F2 of the Schott table (data/glass/schott.csv).
R 44.78 / -44.78 / -810.6, thicknesses 6 and 2.5, diameter 25.
At the d-line indices 1.5168000 and 1.6200401: focal length 99.4076,
back focal distance 93.4366.
